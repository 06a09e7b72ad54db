/*
 * Supplies the server's frame children. It builds the three list windows over the running
 * configuration's settings, or over private Settings when there is none. The frame commands find
 * the lists by casting frame.children(), so a frame with other children makes each command do
 * nothing. Registry calls for ports, connections and counters go straight to the matching window,
 * and communication windows open on the frame.
 */
#include "gui/lists/ServerLists.h"

#include "gui/comm/CommunicationWindow.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/FrameCommands.h"
#include "gui/frame/MainFrame.h"
#include "server/app/ServerApp.h"
#include "server/ports/Connection.h"

namespace corvane {

namespace {

// Null when there is no application instance or it has no configuration; the constructor then uses
// its own Settings.
Settings* runningSettings()
{
    ServerApp* app = ServerApp::instance();
    return app && app->config ? &app->config->settings() : nullptr;
}

// Null when the frame's children are another FrameChildren kind.
ServerLists* listsOf(MainFrame& frame) { return dynamic_cast<ServerLists*>(frame.children()); }

void deletePortsCommand(MainFrame& frame)
{
    if (ServerLists* lists = listsOf(frame)) lists->ports().deleteSelectedPorts();
}

// The active communication window's selection, else the whole active list.
void copyCommand(MainFrame& frame)
{
    // A communication window from activeCommWindow takes precedence over any active list.
    if (auto* comm = dynamic_cast<CommunicationWindow*>(frame.activeCommWindow())) {
        comm->copySelection();
        return;
    }
    ServerLists* lists = listsOf(frame);
    LWindow* active = frame.activeChild();
    if (!lists || !active) return;
    // Matched by address; any other active child copies nothing.
    if (active == &lists->ports()) lists->ports().copyToClipboard();
    else if (active == &lists->connections()) lists->connections().copyToClipboard();
    else if (active == &lists->accounts()) lists->accounts().copyToClipboard();
}

void forceDisconnectCommand(MainFrame& frame)
{
    if (ServerLists* lists = listsOf(frame)) lists->connections().disconnectSelected();
}

void deleteAccountsCommand(MainFrame& frame)
{
    if (ServerLists* lists = listsOf(frame)) lists->accounts().deleteSelectedAccounts();
}

void openCommWindowCommand(MainFrame& frame)
{
    ServerLists* lists = listsOf(frame);
    if (!lists) return;
    std::vector<Connection*> selected = lists->connections().selectedConnections();
    // Only with exactly one selected connection; the selected pointer is used only through
    // withLiveConnection.
    if (selected.size() != 1) return;
    withLiveConnection(selected[0], [](Connection& connection) { connection.openCommWindow(); });
}

}  // namespace

FrameChildren* createServerLists(MainFrame& frame) { return new ServerLists(frame); }

void installListCommands()
{
    setFrameCommand(kDeletePortsCommand, deletePortsCommand);
    setFrameCommand(kCopyCommand, copyCommand);
    setFrameCommand(kForceDisconnectCommand, forceDisconnectCommand);
    setFrameCommand(kDeleteAccountsCommand, deleteAccountsCommand);
    setFrameCommand(kOpenCommWindowCommand, openCommWindowCommand);
}

// ownSettings_ is declared before the windows, so it is destroyed after them and their layout
// references stay valid to the end.
ServerLists::ServerLists(MainFrame& frame) : frame_(frame)
{
    Settings* settings = runningSettings();
    if (!settings) {
        ownSettings_.reset(new Settings);
        // A fresh Settings gets column widths filled in before the windows read them.
        ownSettings_->fillEmptyColumnWidths();
        settings = ownSettings_.get();
    }
    accounts_.reset(new AccountListWindow(frame, *settings));
    ports_.reset(new PortListWindow(frame, *settings));
    connections_.reset(new ConnectionListWindow(frame, *settings));
    // All three windows are constructed before any is opened; each opens shown or hidden as saved.
    accounts_->open();
    ports_->open();
    connections_->open();
}

ServerLists::~ServerLists() = default;

ListWindow* ServerLists::list(List which)
{
    switch (which) {
    case kPortList: return ports_.get();
    case kConnectionList: return connections_.get();
    case kAccountList: return accounts_.get();
    }
    // Reached only for a value outside the three lists.
    return nullptr;
}

LWindow* ServerLists::listWindow(List which) { return list(which); }

int ServerLists::selectedCount(List which)
{
    ListWindow* window = list(which);
    return window ? window->selectedCount() : 0;
}

std::vector<ListenPort*> ServerLists::selectedPorts() { return ports_->selectedPorts(); }

std::vector<Connection*> ServerLists::selectedConnections() { return connections_->selectedConnections(); }

std::vector<AccountRecord*> ServerLists::selectedAccounts() { return accounts_->selectedAccounts(); }

ListenPort* ServerLists::firstSelectedPort(int* row)
{
    std::vector<ListenPort*> ports = ports_->selectedPorts();
    if (ports.empty()) return nullptr;
    // `row` is written only when a port is selected; firstSelectedRow and front() both mean the
    // first row in display order.
    if (row) *row = ports_->firstSelectedRow();
    return ports.front();
}

AccountRecord* ServerLists::firstSelectedAccount()
{
    std::vector<AccountRecord*> accounts = accounts_->selectedAccounts();
    return accounts.empty() ? nullptr : accounts.front();
}

Connection* ServerLists::selectedConnection()
{
    std::vector<Connection*> connections = connections_->selectedConnections();
    // Null unless exactly one row is selected; two selected rows also give null.
    return connections.size() == 1 ? connections.front() : nullptr;
}

Connection* ServerLists::connectionOf(LWindow* commWindow)
{
    auto* window = dynamic_cast<CommunicationWindow*>(commWindow);
    // Null for any window that is not a CommunicationWindow, including null.
    return window ? window->connection() : nullptr;
}

// The objects stay until the frame goes: rows may still be put into them,
// and with no window they only keep them.
void ServerLists::destroyLists()
{
    for (ListWindow* window : {static_cast<ListWindow*>(ports_.get()), static_cast<ListWindow*>(connections_.get()),
                               static_cast<ListWindow*>(accounts_.get())}) {
        // The layout is saved before each window is destroyed, while its placement and columns can
        // still be read.
        window->saveLayout();
        window->destroyWindow();
    }
}

void ServerLists::refillAccounts() { accounts_->refill(); }

void ServerLists::showPort(ListenPort& port, bool listening, int position)
{
    ports_->showPort(port, listening, position);
}

void ServerLists::removePort(ListenPort& port) { ports_->removePort(port); }

void ServerLists::addConnection(Connection& connection) { connections_->addConnection(connection); }

void ServerLists::removeConnection(Connection& connection) { connections_->removeConnection(connection); }

void ServerLists::updateCounters(Connection& connection, int which) { connections_->updateCounters(connection, which); }

ConnectionWindow* ServerLists::createCommWindow(Connection& connection)
{
    // Opened as a child of this frame.
    return CommunicationWindow::open(frame_, connection);
}

}  // namespace corvane
