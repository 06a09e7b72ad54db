// The three window procedures: plain windows, MDI frames and MDI children.
//
// They differ only in where the object pointer comes from at WM_CREATE and
// in the default procedure that gets what the object leaves unhandled, so
// all three share one routine.
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/StatusMessages.h"
#include "toolkit/windows/LNoticeWindow.h"
#include "toolkit/windows/LWindow.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {

constexpr UINT kMdiClientId = 1;
// MDI children get ids from here on; far above every command id.
constexpr UINT kFirstMdiChildId = 50000;

LRESULT defaultProcedure(int kind, HWND window, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (kind) {
    case LWindow::kFrameKind: return DefFrameProcA(window, client, message, wParam, lParam);
    case LWindow::kChildKind: return DefMDIChildProcA(window, message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LWindow* objectFromCreate(int kind, LPARAM lParam)
{
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (!create) return nullptr;
    if (kind == LWindow::kChildKind) {
        auto* mdiCreate = static_cast<MDICREATESTRUCTA*>(create->lpCreateParams);
        return mdiCreate ? reinterpret_cast<LWindow*>(mdiCreate->lParam) : nullptr;
    }
    return static_cast<LWindow*>(create->lpCreateParams);
}

HWND createMdiClient(HWND frame)
{
    CLIENTCREATESTRUCT client = {nullptr, kFirstMdiChildId};
    return CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0,
                           0, frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMdiClientId)), programInstance(),
                           &client);
}

// Posted by postStatus from any thread; the text is taken here, on the
// window's own thread.
void showPendingNotice()
{
    LString text;
    int seconds = takeStatus(text);
    if (!text.empty()) showNotice(seconds, "%s", text.c_str());
}

}  // namespace

LRESULT CALLBACK LWindow::plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return route(kPlainKind, window, message, wParam, lParam);
}

LRESULT CALLBACK LWindow::frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return route(kFrameKind, window, message, wParam, lParam);
}

LRESULT CALLBACK LWindow::childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return route(kChildKind, window, message, wParam, lParam);
}

LRESULT LWindow::route(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<LWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));

    if (message == WM_CREATE) {
        self = objectFromCreate(kind, lParam);
        if (self) {
            if (kind == kFrameKind) {
                self->mdiClient_ = createMdiClient(window);
                if (!self->mdiClient_) reportWindowsError("cannot create the window (MDICLIENT)");
            }
            self->attachHandle(window);
        }
    }
    if (message == kStatusMessage) {
        showPendingNotice();
        return 0;
    }
    HWND client = self ? self->mdiClient_ : nullptr;
    if (!self) return defaultProcedure(kind, window, client, message, wParam, lParam);

    LRESULT result = 0;
    switch (message) {
    case WM_DESTROY: {
        // Read before dispatching: the handler may be the object's last act.
        bool quit = self->quitOnDestroy_;
        if (self->dispatch(message, wParam, lParam, result) != 0)
            result = defaultProcedure(kind, window, client, message, wParam, lParam);
        if (quit) PostQuitMessage(0);
        return result;
    }
    case WM_NCDESTROY: {
        self->dispatch(message, wParam, lParam, result);
        self->detachHandle();
        if (self->deleteWhenGone_) delete self;
        return defaultProcedure(kind, window, client, message, wParam, lParam);
    }
    default:
        if (self->dispatch(message, wParam, lParam, result) != 0)
            return defaultProcedure(kind, window, client, message, wParam, lParam);
        return result;
    }
}

}  // namespace corvane
