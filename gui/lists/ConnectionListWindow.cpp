/*
 * Keeps one row per Connection, keyed by the Connection pointer and filled with its port number,
 * dotted peer address, login name and two byte counts. The calls made by sessions only change the
 * rows held in ListWindow, and the GUI thread redraws them later. The calls made on the GUI thread
 * read the selection and reach connections only through withLiveConnection.
 */
#include "gui/lists/ConnectionListWindow.h"

#include "foundation/network/HostAddress.h"
#include "foundation/reporting/Desktop.h"
#include "gui/comm/CommunicationWindow.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/MainFrame.h"
#include "server/config/Settings.h"
#include "server/ports/Connection.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

namespace {

constexpr const char* kTitle = "通信一覧";
constexpr ListWindow::Column kColumns[] = {
    {"ポート", false}, {"IP", false}, {"アカウント", false}, {"送信", true}, {"受信", true},
};
constexpr int kInputColumn = 3;
constexpr int kOutputColumn = 4;
constexpr int kInputCounter = 1;
constexpr int kOutputCounter = 2;
constexpr const char* kDisconnectQuestion = "切断します。よろしいですか?";

constexpr const char* kCommMethodItem = "通信方法(&M)";
constexpr const char* kDisconnectItem = "強制切断(&F)";
constexpr const char* kOpenWindowItem = "通信ウィンドウを開く(&W)";
constexpr const char* kCopyItem = "コピー(&C)";
constexpr const char* kHelpItem = "ヘルプ(&H)";

// Formatted as unsigned decimal, so a count above the signed range still shows as a positive
// number.
LString countText(uint32_t count)
{
    LString text;
    text.appendFormat("%u", count);
    return text;
}

}  // namespace

ConnectionListWindow::ConnectionListWindow(MainFrame& frame, Settings& settings)
    : ListWindow(frame, kTitle, kColumns, 5, settings.connWin, settings.connListWidths, settings.lock)
{
}

// When the connection already has a row, putRow keeps that row and only replaces its five texts.
void ConnectionListWindow::addConnection(Connection& connection)
{
    LString cells[5];
    cells[0].appendFormat("%d", connection.portNo());
    cells[1] = dottedAddress(connection.peerAddress());
    cells[2] = connection.loginName;
    cells[kInputColumn] = countText(connection.inputBytes);
    cells[kOutputColumn] = countText(connection.outputBytes);
    putRow(&connection, cells);
}

void ConnectionListWindow::updateCounters(Connection& connection, int which)
{
    // which is a bit mask: 3 refreshes both counts, and 1 refreshes only column 3. setCellOf posts
    // nothing when the text did not change.
    if (which & kInputCounter) setCellOf(&connection, kInputColumn, countText(connection.inputBytes).c_str());
    if (which & kOutputCounter) setCellOf(&connection, kOutputColumn, countText(connection.outputBytes).c_str());
}

void ConnectionListWindow::removeConnection(Connection& connection) { removeRow(&connection); }

std::vector<Connection*> ConnectionListWindow::selectedConnections()
{
    std::vector<Connection*> connections;
    for (void* item : selectedItems()) connections.push_back(static_cast<Connection*>(item));
    return connections;
}

// As with the ports, the question is asked without the list's lock; the
// connections that ended meanwhile are simply passed over.
void ConnectionListWindow::disconnectSelected()
{
    std::vector<Connection*> targets;
    // An active communication window takes precedence over the list's selection. When no window is
    // active, or it is not a CommunicationWindow, the cast gives null and the selection is used
    // instead.
    if (auto* comm = dynamic_cast<CommunicationWindow*>(frame_.activeCommWindow())) {
        if (Connection* connection = comm->connection()) targets.push_back(connection);
    } else {
        targets = selectedConnections();
    }
    // The question is passed as an argument to "%s", so it is never read as a format. With nothing
    // to disconnect, no question is asked.
    if (targets.empty() || !askYesNo("%s", kDisconnectQuestion)) return;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        withLiveConnection(*it, [](Connection& connection) { connection.forceDisconnect(); });
}

void ConnectionListWindow::fillContextMenu(LMenu& menu, int selected, bool onRow)
{
    // Off a row, only copy and help appear. On a row, the method and open-window items need
    // exactly one selection, but disconnect does not.
    if (!onRow) {
        menu.appendItem(kCopyCommand, kCopyItem);
        menu.appendItem(kConnectionListHelpCommand, kHelpItem);
        return;
    }
    if (selected == 1) menu.appendItem(kCommMethodCommand, kCommMethodItem);
    menu.appendItem(kForceDisconnectCommand, kDisconnectItem);
    if (selected == 1) menu.appendItem(kOpenCommWindowCommand, kOpenWindowItem);
    menu.appendItem(kConnectionListHelpCommand, kHelpItem);
}

void ConnectionListWindow::onDoubleClick(bool onRow)
{
    if (onRow) sendToFrame(kOpenCommWindowCommand);
}

// The frame's communication method command then picks the connection: the active communication
// window's, else the single selected one.
void ConnectionListWindow::onEnterKey() { sendToFrame(kCommMethodCommand); }

void ConnectionListWindow::onDeleteKey() { disconnectSelected(); }

}  // namespace corvane
