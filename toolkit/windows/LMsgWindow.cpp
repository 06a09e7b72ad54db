/*
 * Sends each window message to its virtual handler. The four MDI arrangement commands are handled
 * here, and commands a handler leaves unhandled go on to the parent. Other threads reach the GUI
 * thread through a task queue: postTask appends a task under tasksLock_ and posts
 * kRunTasksMessage, and dispatch then drains the queue through runPostedTasks. A poster whose wait
 * ends can take its task back. At WM_NCDESTROY and in the destructor, leftover tasks are finished
 * as not run, which releases their waiters. clientContext_ is created on first use and freed at
 * the same two points.
 */
#include "toolkit/windows/LMsgWindow.h"

#include <windowsx.h>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

LMsgWindow::~LMsgWindow()
{
    // Tasks are dropped after the window is destroyed, so every task queued up to then is finished
    // as not run. clientContext_ is null here if WM_NCDESTROY already freed it, and deleting null
    // does nothing.
    destroyAsOwner();
    dropPendingTasks();
    delete clientContext_;
}

int LMsgWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CREATE: return onCreate();
    case WM_CLOSE: return onClose();
    case WM_DESTROY: return onDestroy();
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window receives, so queued tasks can no longer run.
        // Their posters are released here. The message then still reaches onOtherMessage.
        dropPendingTasks();
        delete clientContext_;
        clientContext_ = nullptr;
        return onOtherMessage(message, wParam, lParam, result);
    case WM_ENDSESSION: return onEndSession(wParam != FALSE);
    case WM_SIZE: return onSize(LOWORD(lParam), HIWORD(lParam), static_cast<int>(wParam));
    case WM_SETFOCUS: return onSetFocus();
    case WM_PAINT: {
        // Painting validates the window, so the message counts as handled
        // whatever onPaint says.
        LPaintContext paint;
        // If the paint context cannot be opened, onPaint is skipped, but the message still reports
        // 0.
        if (paint.open(handle(), LPaintContext::kForPaint)) onPaint(paint);
        return 0;
    }
    case WM_KEYDOWN: return onKeyDown(static_cast<int>(wParam), lParam);
    case WM_CHAR: return onChar(static_cast<int>(wParam), lParam);
    case WM_RBUTTONDOWN: return onRightButtonDown(static_cast<int>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // These four ids return before onCommand. A derived onCommand never sees them, and they
        // are never forwarded to a parent.
        switch (id) {
        case kTileVerticalCommand: return tileVertical();
        case kTileHorizontalCommand: return tileHorizontal();
        case kCascadeCommand: return cascade();
        case kArrangeIconsCommand: return arrangeIcons();
        }
        int handled = onCommand(id, HIWORD(wParam));
        // An unhandled command goes to the parent with the original wParam and lParam, and counts
        // as handled here so the default procedure does not process it too. A window without a
        // parent returns the non-zero value to the default procedure.
        if (handled != 0 && parentHandle()) {
            SendMessageA(parentHandle(), WM_COMMAND, wParam, lParam);
            return 0;
        }
        return handled;
    }
    case WM_TIMER: return onTimer();
    case WM_HELP: return onHelp(reinterpret_cast<HELPINFO*>(lParam));
    case WM_SYSCOMMAND: return onSysCommand(wParam);
    case WM_INITMENU: return onInitMenu(reinterpret_cast<HMENU>(wParam));
    case WM_NOTIFY: return onNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    case WM_PARENTNOTIFY: return onParentNotify(LOWORD(wParam), HIWORD(wParam), lParam);
    case WM_CTLCOLORSTATIC: return onCtlColorStatic(reinterpret_cast<HDC>(wParam), result);
    case kTrayCallbackMessage:
        // For the tray callback, lParam carries the mouse message. Mouse messages other than these
        // two go to the default procedure.
        if (lParam == WM_RBUTTONDOWN) return onTrayRightClick();
        if (lParam == WM_LBUTTONDBLCLK) return onTrayDoubleClick();
        return 1;
    case kTrayMenuMessage: return onTrayMenu();
    case kToTrayMessage: return onToTray();
    case kRunTasksMessage: return runPostedTasks();
    case WM_USER: return onUser0(wParam, lParam);
    case WM_USER + 1: return onUser1(wParam, lParam);
    case WM_USER + 2: return onUser2(wParam, lParam);
    case kUser106Message: return onUser106(wParam, lParam);
    default: return onOtherMessage(message, wParam, lParam, result);
    }
}

int LMsgWindow::onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)message, (void)wParam, (void)lParam, (void)result;
    return 1;
}

int LMsgWindow::onCtlColorStatic(HDC dc, LRESULT& result)
{
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // The returned system brush is the window procedure's result, which colours the background of
    // static controls.
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    return 0;
}

HWND LMsgWindow::arrangingClient()
{
    // A frame arranges its own MDI client, and a child arranges its frame's. With neither, the
    // arrangement commands do nothing but still report handled.
    if (mdiClient()) return mdiClient();
    return mdiFrame() ? mdiFrame()->mdiClient() : nullptr;
}

int LMsgWindow::tileHorizontal()
{
    if (HWND client = arrangingClient()) SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    return 0;
}

int LMsgWindow::tileVertical()
{
    if (HWND client = arrangingClient()) SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    return 0;
}

int LMsgWindow::cascade()
{
    if (HWND client = arrangingClient()) SendMessageA(client, WM_MDICASCADE, 0, 0);
    return 0;
}

int LMsgWindow::arrangeIcons()
{
    if (HWND client = arrangingClient()) SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
    return 0;
}

LPaintContext& LMsgWindow::clientContext()
{
    if (!clientContext_) {
        clientContext_ = new LPaintContext;
        if (handle()) clientContext_->open(handle(), LPaintContext::kClient);
    }
    return *clientContext_;
}

// Tasks are taken one at a time under the lock and run outside it: a task
// may post further tasks, and a poster must never wait on the lock while a
// task runs.
int LMsgWindow::runPostedTasks()
{
    for (;;) {
        LGuiTask* task;
        {
            LLock lock(tasksLock_);
            if (tasks_.empty()) break;
            // Tasks run in posting order, first in, first out.
            task = static_cast<LGuiTask*>(tasks_.removeAt(0));
        }
        task->run();
        // An auto-delete task is destroyed by finish, so it is not touched afterwards.
        task->finish(true);
    }
    return 0;
}

bool LMsgWindow::postTask(LGuiTask* task, int waitMs)
{
    if (!task) return false;
    HWND window = handle();
    if (!window) {
        // The task is finished as not run, so an auto-delete task is destroyed and nobody waits on
        // it.
        task->finish(false);
        return false;
    }
    // The GUI thread itself would wait for its own message loop forever.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        task->run();
        task->finish(true);
        return true;
    }
    // This is decided before the task is queued. Once queued, an auto-delete task may be run and
    // deleted by the GUI thread at any moment. prepare resets the event before the append for the
    // same reason.
    bool waits = waitMs != 0 && !task->autoDelete();
    task->prepare();
    {
        LLock lock(tasksLock_);
        tasks_.append(task);
    }
    if (!PostMessageA(window, kRunTasksMessage, 0, 0)) {
        reportWindowsError("PostMessage() failed");
        // If the task can no longer be withdrawn, the GUI thread already took it in an earlier
        // drain, so the code continues as if the post had succeeded.
        if (withdrawTask(task)) {
            task->finish(false);
            return false;
        }
    }
    if (!waits) return true;
    // Any negative waitMs means no limit. A waitMs of 0 never reaches this point.
    DWORD limit = waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs);
    if (WaitForSingleObject(task->doneEvent(), limit) != WAIT_OBJECT_0) {
        // A task taken back before it ran returns false, and the poster may destroy it.
        if (withdrawTask(task)) return false;
        // Already taken by the GUI thread: it is running now.
        WaitForSingleObject(task->doneEvent(), INFINITE);
    }
    // False when dropPendingTasks finished the task without running it.
    return task->hasRun();
}

bool LMsgWindow::withdrawTask(LGuiTask* task)
{
    LLock lock(tasksLock_);
    // This uses the same lock under which runPostedTasks removes tasks, so exactly one side gets a
    // given task.
    return tasks_.remove(task);
}

void LMsgWindow::dropPendingTasks()
{
    for (;;) {
        LGuiTask* task;
        {
            LLock lock(tasksLock_);
            if (tasks_.empty()) return;
            task = static_cast<LGuiTask*>(tasks_.removeAt(0));
        }
        // finish runs outside the lock, as in runPostedTasks.
        task->finish(false);
    }
}

}  // namespace corvane
