// MainFrame: the one top-level window of Corvd.
//
// An MDI frame registered under the class name "CorvaneD9909", by which the
// service wrapper finds the running server and asks it to close. It is the
// process's main window: it owns message boxes, shows the notices other
// threads post, and its destruction ends the message loop. The list
// windows, the communication windows, the menu bar and the tray icon all
// hang off this frame; the server core reaches it only through
// ServerWindow.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "server/app/ServerWindow.h"
#include "toolkit/windows/LMsgWindow.h"

namespace corvane {

class MainFrame : public LMsgWindow, public ServerWindow {
public:
    static constexpr const char* kClassName = "CorvaneD9909";
    static constexpr const char* kIconName = "Icon0Big";

    // Placed from `placement`, which receives the frame's placement again
    // when the frame is torn down.
    explicit MainFrame(LWindowPlacement& placement);
    ~MainFrame() override;

    void setCaption(const char* text) override { setTitle(text); }
    bool hasCommWindows() override;
    void postCloseRequest() override;
    void teardown() override;
    LGuiTaskQueue& taskQueue() override { return *this; }

    // Communication windows add themselves when created and remove
    // themselves when destroyed, from any thread; the frame does not own
    // them.
    void registerCommWindow(LWindow* window);
    void unregisterCommWindow(LWindow* window);

protected:
    int onClose() override;
    int onEndSession(bool ending) override;

private:
    LWindowPlacement& placement_;
    LCriticalSection commLock_;
    LPtrArray commWindows_;
};

// The server's main frame, or null.
MainFrame* mainFrame();
// Creates and shows the main frame (the factory the server starts with).
ServerWindow* createMainFrame(LWindowPlacement& placement);

}  // namespace corvane
