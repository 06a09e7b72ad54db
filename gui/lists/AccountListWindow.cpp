/*
 * Shows the configuration's accounts as list rows whose item pointer is the AccountRecord itself,
 * and turns the list's keys and context menu into account commands. refill rebuilds every row from
 * Settings. Deletion asks the user, removes the records from Settings, then refills. Editing is
 * not done here: it is sent to the frame as a command.
 */
#include "gui/lists/AccountListWindow.h"

#include "foundation/reporting/Desktop.h"
#include "gui/frame/CommandIds.h"
#include "gui/lists/RowText.h"
#include "server/config/Settings.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

namespace {

constexpr const char* kTitle = "アカウント一覧";
constexpr ListWindow::Column kColumns[] = {
    {"アカウント", false},
    {"ホーム ディレクトリ", false},
    {"初期コマンド", false},
};
constexpr const char* kDeleteOneQuestion = "アカウント %s を削除します。よろしいですか?";
constexpr const char* kDeleteManyQuestion = "選択されている %d 個のアカウントを削除します。よろしいですか?";

constexpr const char* kAddItem = "アカウントの追加(&A)...";
constexpr const char* kEditItem = "アカウントの編集(&E)...";
constexpr const char* kDeleteItem = "アカウントの削除(&D)";
constexpr const char* kCopyItem = "コピー(&C)";
constexpr const char* kHelpItem = "ヘルプ(&H)";

}  // namespace

// Three columns; the window placement, column widths and layout lock all live in the shared
// Settings.
AccountListWindow::AccountListWindow(MainFrame& frame, Settings& settings)
    : ListWindow(frame, kTitle, kColumns, 3, settings.acctWin, settings.acctListWidths, settings.lock),
      settings_(settings)
{
}

void AccountListWindow::refill()
{
    struct Entry {
        AccountRecord* account;
        LString cells[3];
    };
    std::vector<Entry> entries;
    {
        // The texts are copied under the settings lock, which is released before the list's lock
        // is taken, so the two locks are never held at once.
        LLock hold(settings_.lock);
        for (int i = 0; i < settings_.accountCount(); ++i) {
            AccountRecord* account = settings_.accountAt(i);
            entries.push_back({account, {account->name, account->homeDir, oneLine(account->initCmd)}});
        }
    }
    LLock hold(lock_);
    // Every old row goes and each account gets a fresh row and key, so deleted accounts vanish and
    // the row order follows the configuration.
    removeAllRows();
    for (const Entry& entry : entries) putRow(entry.account, entry.cells);
}

std::vector<AccountRecord*> AccountListWindow::selectedAccounts()
{
    std::vector<AccountRecord*> accounts;
    for (void* item : selectedItems()) accounts.push_back(static_cast<AccountRecord*>(item));
    return accounts;
}

void AccountListWindow::deleteSelectedAccounts()
{
    std::vector<AccountRecord*> accounts = selectedAccounts();
    bool yes;
    // A single account is named in the question; its name is read under the settings lock, but the
    // dialog is shown without that lock held. Otherwise the question gives the count of selected
    // accounts.
    if (accounts.size() == 1) {
        LString name;
        {
            LLock hold(settings_.lock);
            name = accounts[0]->name;
        }
        yes = askYesNo(kDeleteOneQuestion, name.c_str());
    } else {
        yes = askYesNo(kDeleteManyQuestion, static_cast<int>(accounts.size()));
    }
    if (!yes) return;
    // Deleted from the last selected to the first; the refill then drops their rows.
    for (auto it = accounts.rbegin(); it != accounts.rend(); ++it) settings_.deleteAccount(*it);
    refill();
}

void AccountListWindow::fillContextMenu(LMenu& menu, int selected, bool onRow)
{
    (void)onRow;
    // Add and help always appear. Edit needs exactly one selected row, delete needs at least one,
    // and copy appears only when nothing is selected.
    menu.appendItem(kAddAccountCommand, kAddItem);
    if (selected == 1) menu.appendItem(kEditAccountCommand, kEditItem);
    if (selected >= 1) menu.appendItem(kDeleteAccountsCommand, kDeleteItem);
    if (selected == 0) menu.appendItem(kCopyCommand, kCopyItem);
    menu.appendItem(kAccountListHelpCommand, kHelpItem);
}

void AccountListWindow::onDoubleClick(bool onRow)
{
    (void)onRow;
    // Sent even off a row, because the frame's edit command does nothing without a selected
    // account.
    sendToFrame(kEditAccountCommand);
}

void AccountListWindow::onEnterKey() { sendToFrame(kEditAccountCommand); }

void AccountListWindow::onDeleteKey() { deleteSelectedAccounts(); }

}  // namespace corvane
