/*
 * Fills the listen-port list with one row per port: its number, state, target, initial directory
 * and initial command. The texts are built from the port's record while its lock is held, then
 * handed to the shared list. The selection maps back to ListenPort pointers. Deleting asks once,
 * then deletes each selected port that the port registry still holds. The context menu and
 * double-click send frame commands, Enter sends the edit command, and Delete deletes directly.
 */
#include "gui/lists/PortListWindow.h"

#include "foundation/reporting/Desktop.h"
#include "foundation/files/FileUtilities.h"
#include "gui/frame/CommandIds.h"
#include "gui/lists/RowText.h"
#include "server/config/Settings.h"
#include "server/ports/ListenPort.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

namespace {

constexpr const char* kTitle = "聴取ポート一覧";
constexpr ListWindow::Column kColumns[] = {
    {"ポート", false}, {"状態", false}, {"接続先", false}, {"初期ディレクトリ", false}, {"初期コマンド", false},
};
constexpr const char* kStoppedText = "停止";
constexpr const char* kListeningText = "聴取中";
constexpr const char* kFailedText = "失敗";
constexpr const char* kTerminalTarget = "(terminal)";
constexpr const char* kNoDirectory = "-";
constexpr const char* kDeleteOneQuestion = "ポート %d 番を削除します。よろしいですか?";
constexpr const char* kDeleteManyQuestion = "選択されている %d 個のポートを削除します。よろしいですか?";

constexpr const char* kAddItem = "聴取ポートの追加(&A)...";
constexpr const char* kEditItem = "聴取ポートの編集(&E)...";
constexpr const char* kDeleteItem = "聴取ポートの削除(&D)";
constexpr const char* kCommMethodItem = "通信方法(&M)...";
constexpr const char* kCopyItem = "コピー(&C)";
constexpr const char* kHelpItem = "ヘルプ(&H)";

// A linear scan by address over listenPortAt(0), (1), and so on, stopping at the first null.
bool stillOpen(ListenPort* port)
{
    for (int i = 0; ListenPort* open = listenPortAt(i); ++i) {
        if (open == port) return true;
    }
    return false;
}

}  // namespace

// 5 is the entry count of kColumns; the layout references point into `settings`, which must
// outlive the window.
PortListWindow::PortListWindow(MainFrame& frame, Settings& settings)
    : ListWindow(frame, kTitle, kColumns, 5, settings.portWin, settings.portListWidths, settings.lock)
{
}

void PortListWindow::showPort(ListenPort& port, bool listening, int position)
{
    LString cells[5];
    {
        PortRecord& record = port.record();
        // The record's lock is held only while the texts are made and is released before putRow
        // takes the list's lock.
        LLock hold(record.lock);
        cells[0].appendFormat("%d", record.portNo);
        // A stopped port shows the stopped text whatever `listening` says; otherwise `listening`
        // picks between the listening and failed texts.
        cells[1] = record.stopF ? kStoppedText : (listening ? kListeningText : kFailedText);
        switch (record.portType) {
        case kPortShell:
            cells[2] = record.shellPgm;
            // An empty initial directory shows the process's current directory instead.
            if (record.initDir.empty()) currentDirectory(cells[3]);
            else cells[3] = record.initDir;
            break;
        case kPortSerial:
            cells[2] = record.dcb.portName;
            cells[3] = kNoDirectory;
            break;
        // Any other type, such as kPortTerminal, shows the terminal target and no directory.
        default:
            cells[2] = kTerminalTarget;
            cells[3] = kNoDirectory;
            break;
        }
        // Initial commands may span lines; "cd\r\nls" becomes "cd, ls".
        cells[4] = oneLine(record.initCmd);
    }
    putRow(&port, cells, position);
}

void PortListWindow::removePort(ListenPort& port) { removeRow(&port); }

std::vector<ListenPort*> PortListWindow::selectedPorts()
{
    std::vector<ListenPort*> ports;
    for (void* item : selectedItems()) ports.push_back(static_cast<ListenPort*>(item));
    return ports;
}

// The question is asked without the list's lock: the rows keep changing
// while the operator thinks, and nobody waits for the answer. Only ports
// still open afterwards are closed.
void PortListWindow::deleteSelectedPorts()
{
    std::vector<ListenPort*> ports = selectedPorts();
    // One selected port is named by its number; otherwise the count is asked, e.g. three ports
    // give 3.
    bool yes = ports.size() == 1 ? askYesNo(kDeleteOneQuestion, ports[0]->record().portNo)
                                 : askYesNo(kDeleteManyQuestion, static_cast<int>(ports.size()));
    if (!yes) return;
    // Deletes from the last selected row back to the first.
    for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
        if (stillOpen(*it)) delete *it;
    }
}

void PortListWindow::fillContextMenu(LMenu& menu, int selected, bool onRow)
{
    (void)onRow;
    menu.appendItem(kAddPortCommand, kAddItem);
    if (selected == 1) menu.appendItem(kEditPortCommand, kEditItem);
    // Nothing selected: Add, Copy, Help; one: Add, Edit, Delete, Communication method, Help; two
    // or more: Add, Delete, Help.
    if (selected >= 1) menu.appendItem(kDeletePortsCommand, kDeleteItem);
    if (selected == 1) menu.appendItem(kCommMethodCommand, kCommMethodItem);
    else if (selected == 0) menu.appendItem(kCopyCommand, kCopyItem);
    menu.appendItem(kPortListHelpCommand, kHelpItem);
}

void PortListWindow::onDoubleClick(bool onRow)
{
    (void)onRow;
    // Edits wherever the double-click lands, like Enter.
    sendToFrame(kEditPortCommand);
}

void PortListWindow::onEnterKey() { sendToFrame(kEditPortCommand); }

void PortListWindow::onDeleteKey() { deleteSelectedPorts(); }

}  // namespace corvane
