// AccountListWindow: "アカウント一覧", one row per account of the
// configuration, in its order.
//
// Refilled at start-up, after the account dialog and deletions, and by
// sessions whose users changed their account in the configuration mode
// (from their own threads, holding their session lock: the refill copies
// the texts under the settings lock and never waits for the GUI thread).
#pragma once

#include "gui/lists/ListWindow.h"

namespace corvane {

class AccountRecord;
class Settings;

class AccountListWindow : public ListWindow {
public:
    AccountListWindow(MainFrame& frame, Settings& settings);

    // Any thread.
    void refill();

    // GUI thread.
    std::vector<AccountRecord*> selectedAccounts();
    // Asks, then removes the selected accounts from the configuration.
    void deleteSelectedAccounts();

protected:
    void fillContextMenu(LMenu& menu, int selected, bool onRow) override;
    void onDoubleClick(bool onRow) override;
    void onEnterKey() override;
    void onDeleteKey() override;

private:
    Settings& settings_;
};

}  // namespace corvane
