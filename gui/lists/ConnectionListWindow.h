// ConnectionListWindow: "通信一覧", one row per connection that passed its
// access check, with its port, client address, account and byte counts.
//
// The sessions add, refresh and remove their rows from their own threads,
// often holding their connection's locks; none of that waits for the GUI
// thread (ListWindow.h).
#pragma once

#include "gui/lists/ListWindow.h"

namespace corvane {

class Connection;
class Settings;

class ConnectionListWindow : public ListWindow {
public:
    ConnectionListWindow(MainFrame& frame, Settings& settings);

    // Any thread.
    void addConnection(Connection& connection);
    // which: 1 the input count ("送信"), 2 the output count ("受信").
    void updateCounters(Connection& connection, int which);
    void removeConnection(Connection& connection);

    // GUI thread. The connections may end at any moment: reach them only
    // through withLiveConnection.
    std::vector<Connection*> selectedConnections();
    // The active communication window's connection, else the selected
    // ones; asks, then disconnects them.
    void disconnectSelected();

protected:
    void fillContextMenu(LMenu& menu, int selected, bool onRow) override;
    void onDoubleClick(bool onRow) override;
    void onEnterKey() override;
    void onDeleteKey() override;
};

}  // namespace corvane
