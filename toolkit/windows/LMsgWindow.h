// LMsgWindow: a window with one virtual handler per message it cares about,
// and the task queue through which other threads reach the GUI thread.
//
// Every handler returns 0 when it handled the message and anything else to
// let the default window procedure have it; `result` receives what the
// window procedure returns. The handlers keep a fixed order, so a derived
// class can rely on the table when it adds its own after them.
//
// Commands a window does not handle travel on to its parent (the MDI frame
// for its children), so the main frame is the one place that handles the
// program's commands.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "foundation/core/LCriticalSection.h"
#include "toolkit/windows/LGuiTask.h"
#include "toolkit/graphics/LPaintContext.h"
#include "toolkit/windows/LWindow.h"

namespace corvane {

// Private messages of the toolkit. WM_USER+104, the pending notice, is
// kStatusMessage of the foundation and handled by the window procedures.
constexpr UINT kTrayCallbackMessage = WM_USER + 101;
constexpr UINT kTrayMenuMessage = WM_USER + 102;
constexpr UINT kToTrayMessage = WM_USER + 103;
constexpr UINT kRunTasksMessage = WM_USER + 105;
constexpr UINT kUser106Message = WM_USER + 106;

// The window-arrangement commands every MDI frame handles itself.
constexpr int kTileVerticalCommand = 9001;
constexpr int kTileHorizontalCommand = 9002;
constexpr int kCascadeCommand = 9003;
constexpr int kArrangeIconsCommand = 9004;

class LMsgWindow : public LWindow, public LGuiTaskQueue {
public:
    LMsgWindow() = default;
    ~LMsgWindow() override;

    int dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void onShown() override {}

    virtual int onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual int onCreate() { return 1; }
    virtual int onClose() { return 1; }
    virtual int onDestroy() { return 1; }
    // ending: whether the session really ends (FALSE when it was cancelled).
    virtual int onEndSession(bool ending)
    {
        (void)ending;
        return 1;
    }
    virtual int onSize(int width, int height, int sizeType)
    {
        (void)width, (void)height, (void)sizeType;
        return 1;
    }
    virtual int onSetFocus() { return 1; }
    virtual int onPaint(LPaintContext& paint)
    {
        (void)paint;
        return 1;
    }
    virtual int onKeyDown(int virtualKey, LPARAM flags)
    {
        (void)virtualKey, (void)flags;
        return 1;
    }
    virtual int onChar(int character, LPARAM flags)
    {
        (void)character, (void)flags;
        return 1;
    }
    virtual int onRightButtonDown(int keys, int x, int y)
    {
        (void)keys, (void)x, (void)y;
        return 1;
    }
    virtual int onCommand(int id, int notifyCode)
    {
        (void)id, (void)notifyCode;
        return 1;
    }
    virtual int onTimer() { return 1; }
    virtual int onHelp(HELPINFO* helpInfo)
    {
        (void)helpInfo;
        return 1;
    }
    virtual int onSysCommand(WPARAM command)
    {
        (void)command;
        return 1;
    }
    virtual int onInitMenu(HMENU menu)
    {
        (void)menu;
        return 1;
    }
    virtual int onNotify(int controlId, NMHDR* header)
    {
        (void)controlId, (void)header;
        return 1;
    }
    virtual int onParentNotify(int event, int childId, LPARAM lParam)
    {
        (void)event, (void)childId, (void)lParam;
        return 1;
    }
    // Static controls on the window colour.
    virtual int onCtlColorStatic(HDC dc, LRESULT& result);
    virtual int onTrayRightClick() { return 1; }
    virtual int onTrayDoubleClick() { return 1; }
    virtual int onTrayMenu() { return 1; }
    virtual int onToTray() { return 1; }
    virtual int tileHorizontal();
    virtual int tileVertical();
    virtual int cascade();
    virtual int arrangeIcons();
    virtual int runPostedTasks();
    virtual int onUser0(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam, (void)lParam;
        return 1;
    }
    virtual int onUser1(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam, (void)lParam;
        return 1;
    }
    virtual int onUser2(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam, (void)lParam;
        return 1;
    }
    virtual int onUser106(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam, (void)lParam;
        return 1;
    }

    bool postTask(LGuiTask* task, int waitMs) override;

    // A plain client context, opened on first use and kept until the window
    // goes (for measuring text outside WM_PAINT).
    LPaintContext& clientContext();

private:
    // The MDI client that arranges this frame's children (or, for a child,
    // its frame's).
    HWND arrangingClient();
    bool withdrawTask(LGuiTask* task);
    // Tasks still queued when the window goes will never run: their posters
    // are released and auto-delete tasks destroyed.
    void dropPendingTasks();

    LCriticalSection tasksLock_;
    LPtrArray tasks_;
    LPaintContext* clientContext_ = nullptr;
};

}  // namespace corvane
