// MainFrame: the one top-level window of Corvd.
//
// An MDI frame registered under the class name "CorvaneD9909", by which the
// service wrapper finds the running server and asks it to close. It is the
// process's main window: it owns message boxes, shows the notices other
// threads post, and its destruction ends the message loop. It owns the menu
// bar and the tray icon; the list windows and communication windows hang
// off it through FrameChildren, and the menu actions that live elsewhere
// through FrameCommands. The server core reaches it only through
// ServerWindow.
//
// Closing the window (its close box, Alt+F4) only puts the server into the
// tray: clients stay connected. The exit command ends the server.
#pragma once

#include <memory>

#include "foundation/core/LCriticalSection.h"
#include "gui/frame/FrameChildren.h"
#include "server/app/ServerWindow.h"
#include "toolkit/controls/LMenu.h"
#include "toolkit/controls/TrayFrameWindow.h"

namespace corvane {

class MainFrame : public TrayFrameWindow, public ServerWindow {
public:
    static constexpr const char* kClassName = "CorvaneD9909";
    static constexpr const char* kIconName = "Icon0Big";
    static constexpr const char* kTrayIconName = "Icon1Small";

    // Placed from `placement`, which receives the frame's placement again
    // when the frame is torn down.
    explicit MainFrame(LWindowPlacement& placement);
    ~MainFrame() override;

    void setCaption(const char* text) override { setTitle(text); }
    bool hasCommWindows() override;
    void postCloseRequest() override;
    void teardown() override;
    LGuiTaskQueue& taskQueue() override { return *this; }

    void showPort(ListenPort& port, bool listening, int position) override;
    void removePort(ListenPort& port) override;
    void removeConnection(Connection& connection) override;
    void addConnection(Connection& connection) override;
    void updateCounters(Connection& connection, int which) override;
    void refillAccounts() override;
    ConnectionWindow* createCommWindow(Connection& connection) override;

    // Communication windows add themselves when created and remove
    // themselves when destroyed, from any thread; the frame does not own
    // them.
    void registerCommWindow(LWindow* window);
    void unregisterCommWindow(LWindow* window);
    // The communication window that is the active MDI child, or null.
    LWindow* activeCommWindow();

    // The list windows (null when none were plugged in).
    FrameChildren* children() const { return children_.get(); }
    // The menu bar (null after teardown).
    LMenu* menuBar() const { return menuBar_.get(); }

    // Recomputes which menu items are enabled (done whenever a menu opens).
    void updateMenuItems();

protected:
    int onCreate() override;
    int onClose() override;
    int onDestroy() override;
    int onEndSession(bool ending) override;
    int onCommand(int id, int notifyCode) override;
    int onSysCommand(WPARAM command) override;
    int onInitMenu(HMENU menu) override;
    int onHelp(HELPINFO* helpInfo) override;

private:
    void exitServer();
    void openHelp(bool contents, int context);
    int selectedIfActive(FrameChildren::List which, LWindow* active);

    LWindowPlacement& placement_;
    std::unique_ptr<LMenu> menuBar_;
    std::unique_ptr<FrameChildren> children_;
    LCriticalSection commLock_;
    LPtrArray commWindows_;
};

// The server's main frame, or null. GUI thread.
MainFrame* mainFrame();
// Hands an auto-delete task to the main frame's GUI thread without waiting
// for it, from any thread, also while the frame is going: false (the task
// then never runs and is gone) once there is no frame to run it.
bool postToMainFrame(LGuiTask* task);
// Creates and shows the main frame (the factory the server starts with).
ServerWindow* createMainFrame(LWindowPlacement& placement);

}  // namespace corvane
