// ServerWindow: the main window as the server core sees it.
//
// The server sits below its windows: it must not include them, yet start-up
// creates the main window, the close and end-session logic drive it, and
// listen ports and connections show themselves in its list windows. So the
// server names here the little it needs, gui/ implements it (MainFrame),
// and the program hands start-up a factory for it (CorvdMain.cpp).
// Everything else flows the other way: the frame calls down into the
// server (queryClose, endSession).
#pragma once

#include "toolkit/windows/LGuiTask.h"
#include "toolkit/windows/LWindowPlacement.h"

namespace corvane {

class Connection;
class ConnectionWindow;
class ListenPort;

class ServerWindow {
public:
    virtual ~ServerWindow() = default;

    virtual void setCaption(const char* text) = 0;
    // Whether a communication window is still registered with the frame.
    virtual bool hasCommWindows() = 0;
    // Posts a close request to the frame (the close logic retries this way).
    virtual void postCloseRequest() = 0;
    // Stores the frame's placement into the record it was created from and
    // releases its list windows and tray icon. Safe to call more than once.
    virtual void teardown() = 0;
    // The queue through which listener threads hand accepted clients to the
    // GUI thread, which alone creates connections.
    virtual LGuiTaskQueue& taskQueue() = 0;

    // The port, connection and account list windows. A frame without them
    // shows nothing, hence the empty defaults. Callable from any thread,
    // also while holding a connection's locks: none of them waits for the
    // GUI thread (the lists keep the rows under a lock of their own and
    // bring their controls up to date on the GUI thread).
    //
    // A listen port's row, at `position` (-1: at the end).
    virtual void showPort(ListenPort& port, bool listening, int position)
    {
        (void)port, (void)listening, (void)position;
    }
    virtual void removePort(ListenPort& port) { (void)port; }
    virtual void removeConnection(Connection& connection) { (void)connection; }
    // A connection that passed its access check gets its row.
    virtual void addConnection(Connection& connection) { (void)connection; }
    // The byte counters of its row changed: 1 input, 2 output.
    virtual void updateCounters(Connection& connection, int which) { (void)connection, (void)which; }
    // The account list shows the configuration's accounts again (start-up,
    // and after the account configuration mode changed one).
    virtual void refillAccounts() {}
    // A new communication window showing the connection, which owns the
    // object; null when the frame has none to offer. GUI thread.
    virtual ConnectionWindow* createCommWindow(Connection& connection)
    {
        (void)connection;
        return nullptr;
    }
};

// Creates and shows the main window, placed from (and later storing into)
// `placement`, which outlives it. Null when the window cannot be created.
using ServerWindowFactory = ServerWindow* (*)(LWindowPlacement& placement);

// The main window as other threads reach it. Listener and connection
// threads call into it while the exit routine may be about to destroy it;
// a use keeps it registered until the holder is done.
//
//   ServerWindowUse window;
//   if (window) window->removeConnection(*this);
class ServerWindowUse {
public:
    ServerWindowUse();
    ~ServerWindowUse();
    ServerWindowUse(const ServerWindowUse&) = delete;
    ServerWindowUse& operator=(const ServerWindowUse&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    ServerWindow* operator->() const { return window_; }
    ServerWindow* get() const { return window_; }

private:
    ServerWindow* window_;
};

// Makes `window` the one every ServerWindowUse gets (start-up).
void registerServerWindow(ServerWindow* window);
// New uses get none from now on; returns when the current ones have ended.
// The window may be destroyed then. Never call it while holding a use.
void withdrawServerWindow();

}  // namespace corvane
