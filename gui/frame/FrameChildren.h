// FrameChildren: the MDI children the frame hosts (the port, connection
// and account lists, and the communication windows), as the frame sees them.
//
// The frame knows the order of their lives and the rules of its menus; the
// windows themselves live elsewhere and plug in here. One factory is
// registered at start, before the frame is created:
//
//   setFrameChildrenFactory([](MainFrame& frame) -> FrameChildren* { return new ServerLists(frame); });
//
// The frame calls it while it is being created (after its menu bar and
// tray icon) and owns the object it returns. That constructor creates the
// account list, the port list and the connection list, in that order, each
// as an MDI child of the frame (LWindow::attachToMdiFrame). Without a
// factory the frame has no lists: no rows are selected anywhere.
#pragma once

#include <vector>

namespace corvane {

class AccountRecord;
class Connection;
class ConnectionWindow;
class ListenPort;
class LWindow;
class MainFrame;

class FrameChildren {
public:
    enum List { kPortList, kConnectionList, kAccountList };

    // After destroyLists; the frame deletes the object when it goes.
    virtual ~FrameChildren() = default;

    // The list's window (null when it has none). The frame counts a list's
    // selection only while that window is the active MDI child.
    virtual LWindow* listWindow(List which) = 0;
    // The number of selected rows of the list.
    virtual int selectedCount(List which) = 0;
    // The objects of the selected rows, in display order; GUI thread. The
    // ports and accounts stay valid until the GUI thread itself destroys
    // them; a connection may end at any moment, so it is reached only
    // through withLiveConnection.
    virtual std::vector<ListenPort*> selectedPorts() { return {}; }
    virtual std::vector<Connection*> selectedConnections() { return {}; }
    virtual std::vector<AccountRecord*> selectedAccounts() { return {}; }
    // Teardown: each list stores its placement and column widths and is
    // destroyed, the port list first, then the connection list, then the
    // account list. The object stays until the frame goes, and its row
    // entry points below must then do nothing: ports are closed after it.
    virtual void destroyLists() = 0;
    // Menu commands 1017-1019: the list is shown restored and gets the
    // focus (also after the operator closed it). The default does that to
    // listWindow(which).
    virtual void showList(List which);

    // The account list shows the configuration's accounts again (after an
    // account was added or deleted).
    virtual void refillAccounts() {}

    // What the row commands (edit port, edit account, communication method)
    // act on; GUI thread, null when no row is selected. The defaults have
    // no rows.
    //
    // The port of the first selected row of the port list, and that row's
    // position (where the edited port's row goes back).
    virtual ListenPort* firstSelectedPort(int* row)
    {
        (void)row;
        return nullptr;
    }
    // The account of the first selected row of the account list.
    virtual AccountRecord* firstSelectedAccount() { return nullptr; }
    // The connection of the connection list's row when exactly one is
    // selected. It may end at any moment: reach it through the registry
    // (withHeldConnection).
    virtual Connection* selectedConnection() { return nullptr; }
    // The connection a communication window shows; null when `window` is
    // not one.
    virtual Connection* connectionOf(LWindow* commWindow)
    {
        (void)commWindow;
        return nullptr;
    }

    // The rows, as ServerWindow offers them to the server (see there); any
    // thread.
    virtual void showPort(ListenPort& port, bool listening, int position)
    {
        (void)port, (void)listening, (void)position;
    }
    virtual void removePort(ListenPort& port) { (void)port; }
    virtual void addConnection(Connection& connection) { (void)connection; }
    virtual void removeConnection(Connection& connection) { (void)connection; }
    virtual void updateCounters(Connection& connection, int which) { (void)connection, (void)which; }
    // A communication window for the connection (it registers itself with
    // MainFrame::registerCommWindow); null when there is none to offer.
    virtual ConnectionWindow* createCommWindow(Connection& connection)
    {
        (void)connection;
        return nullptr;
    }
};

using FrameChildrenFactory = FrameChildren* (*)(MainFrame& frame);

// Null: frames created afterwards have no lists.
void setFrameChildrenFactory(FrameChildrenFactory factory);
FrameChildrenFactory frameChildrenFactory();

}  // namespace corvane
