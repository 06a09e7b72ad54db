// PortListWindow: "聴取ポート一覧", one row per listen port with its state,
// what it connects to, and the initial directory and commands of its
// sessions.
//
// The listen-port registry shows and removes the rows (GUI thread, but
// the window does not rely on it); the operator deletes ports from here.
#pragma once

#include "gui/lists/ListWindow.h"

namespace corvane {

class ListenPort;
class Settings;

class PortListWindow : public ListWindow {
public:
    PortListWindow(MainFrame& frame, Settings& settings);

    // Any thread.
    void showPort(ListenPort& port, bool listening, int position);
    void removePort(ListenPort& port);

    // GUI thread.
    std::vector<ListenPort*> selectedPorts();
    // Asks, then closes the selected ports and drops their records.
    void deleteSelectedPorts();

protected:
    void fillContextMenu(LMenu& menu, int selected, bool onRow) override;
    void onDoubleClick(bool onRow) override;
    void onEnterKey() override;
    void onDeleteKey() override;
};

}  // namespace corvane
