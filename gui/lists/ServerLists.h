// ServerLists: the frame's children in Corvd: the port, connection and
// account lists, and the communication windows.
//
// CorvdMain plugs it in before the frame is created:
//
//   setFrameChildrenFactory(createServerLists);
//   installListCommands();
//
// The lists' layouts live in the running configuration's settings.
#pragma once

#include <memory>

#include "gui/frame/FrameChildren.h"
#include "gui/lists/AccountListWindow.h"
#include "gui/lists/ConnectionListWindow.h"
#include "gui/lists/PortListWindow.h"
#include "server/config/Settings.h"

namespace corvane {

class ServerLists : public FrameChildren {
public:
    explicit ServerLists(MainFrame& frame);
    ~ServerLists() override;

    LWindow* listWindow(List which) override;
    int selectedCount(List which) override;
    std::vector<ListenPort*> selectedPorts() override;
    std::vector<Connection*> selectedConnections() override;
    std::vector<AccountRecord*> selectedAccounts() override;
    ListenPort* firstSelectedPort(int* row) override;
    AccountRecord* firstSelectedAccount() override;
    Connection* selectedConnection() override;
    Connection* connectionOf(LWindow* commWindow) override;
    void destroyLists() override;
    void refillAccounts() override;

    void showPort(ListenPort& port, bool listening, int position) override;
    void removePort(ListenPort& port) override;
    void addConnection(Connection& connection) override;
    void removeConnection(Connection& connection) override;
    void updateCounters(Connection& connection, int which) override;
    ConnectionWindow* createCommWindow(Connection& connection) override;

    PortListWindow& ports() { return *ports_; }
    ConnectionListWindow& connections() { return *connections_; }
    AccountListWindow& accounts() { return *accounts_; }

private:
    ListWindow* list(List which);

    MainFrame& frame_;
    // Without a running configuration (a frame on its own) the lists keep
    // their layout here.
    std::unique_ptr<Settings> ownSettings_;
    std::unique_ptr<AccountListWindow> accounts_;
    std::unique_ptr<PortListWindow> ports_;
    std::unique_ptr<ConnectionListWindow> connections_;
};

FrameChildren* createServerLists(MainFrame& frame);
// The frame commands the lists and communication windows carry out:
// delete ports (1009), copy (1010), force disconnect (1012), delete
// accounts (1016), open a communication window (1020).
void installListCommands();

}  // namespace corvane
