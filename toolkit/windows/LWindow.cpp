/*
 * Implements LWindow: the object collects its style, position and show state first, and create
 * turns them into a window, either through CreateWindowExA or, for MDI children, through the
 * frame's MDI client. The object pointer travels as the creation parameter, so the window
 * procedure can bind the object to its handle at WM_CREATE through attachHandle; detachHandle
 * undoes that binding when the window goes. The process-wide main window lives in gMainWindow: it
 * becomes the status window, and each destructor clears it. Frames keep their MDI children in
 * children_, and each child points back at its frame through mdiFrame_.
 */
#include "toolkit/windows/LWindow.h"

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/StatusMessages.h"
#include "toolkit/windows/LWindowClass.h"
#include "toolkit/windows/LWindowPlacement.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {

// The only timer id: timerId_ being nonzero means this timer runs.
constexpr UINT_PTR kTimerId = 1;
constexpr int kTitleLimit = 10000;
constexpr int kGonePollMs = 200;
constexpr int kGoneGraceMs = 100;

LWindow* gMainWindow = nullptr;

// The counter starts at 0, so the first id is 1; the interlocked increment gives distinct ids even
// to windows set up on different threads.
UINT_PTR nextChildId()
{
    static LONG counter = 0;
    return static_cast<UINT_PTR>(InterlockedIncrement(&counter));
}

// kNormal and kInTray both map to SW_SHOW, but create never shows a window that is in the tray.
int showCommandFor(int showState)
{
    switch (showState) {
    case LWindow::kMinimized: return SW_SHOWMINIMIZED;
    case LWindow::kMaximized: return SW_SHOWMAXIMIZED;
    default: return SW_SHOW;
    }
}

}  // namespace

LWindow* mainWindow() { return gMainWindow; }

HWND mainWindowHandle() { return gMainWindow ? gMainWindow->handle() : nullptr; }

LWindow::LWindow() : title_(applicationTitle()) {}

LWindow::~LWindow()
{
    // Clears deleteWhenGone_ before destroying, so WM_NCDESTROY does not delete this object, which
    // is already being destroyed.
    destroyAsOwner();
    // Children outlive their frame only as objects; they forget it.
    for (int i = 0; i < children_.count(); ++i) children_.get<LWindow>(i)->mdiFrame_ = nullptr;
    if (mdiFrame_) mdiFrame_->removeChild(this);
    if (gMainWindow == this) gMainWindow = nullptr;
}

int LWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)message, (void)wParam, (void)lParam, (void)result;
    return 1;
}

bool LWindow::create(const char* className)
{
    // Already created: handle_ is set by attachHandle during WM_CREATE.
    if (handle_) return true;
    // An MDI child can only be made by its frame's MDI client.
    if (kind_ == kChildKind && !(mdiFrame_ && mdiFrame_->mdiClient_)) {
        reportError("cannot create the window (no MDI frame)");
        return false;
    }
    // The procedure must match the kind, because route picks the default procedure (frame, MDI
    // child or plain) by the kind it is called with.
    WNDPROC procedure = kind_ == kFrameKind ? frameProcedure : kind_ == kChildKind ? childProcedure : plainProcedure;
    const LWindowClass* windowClass = LWindowClass::find(className, kind_, procedure, iconName_.c_str());
    const char* name = windowClass ? windowClass->name() : className;
    if (!name) name = "";

    // With the default rect {100,100,300,200} and defaultPosition_ cleared, the window is created
    // at 100,100 with a size of 200 by 100.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (!defaultPosition_) {
        x = rect_.left;
        y = rect_.top;
        width = rect_.right - rect_.left;
        height = rect_.bottom - rect_.top;
    }

    HWND window = nullptr;
    if (kind_ == kChildKind) {
        MDICREATESTRUCTA request = {};
        request.szClass = name;
        request.szTitle = title_.c_str();
        request.hOwner = programInstance();
        request.x = x;
        request.y = y;
        request.cx = width;
        request.cy = height;
        request.style = style_;
        // route reads this pointer back out of the MDICREATESTRUCT at WM_CREATE.
        request.lParam = reinterpret_cast<LPARAM>(this);
        window = reinterpret_cast<HWND>(
            SendMessageA(mdiFrame_->mdiClient_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&request)));
    } else {
        // For a child window, the menu parameter carries the control id, which comes from
        // setParent.
        HMENU menuOrId = (style_ & WS_CHILD) ? reinterpret_cast<HMENU>(childId_) : nullptr;
        window = CreateWindowExA(extendedStyle_, name, title_.c_str(), style_, x, y, width, height, parent_, menuOrId,
                                 programInstance(), this);
    }
    if (!window) {
        reportWindowsError("cannot create the window");
        return false;
    }
    // A window that never saw WM_CREATE through our procedure (a class
    // registered by someone else) still gets its handle.
    if (!handle_) handle_ = window;

    if (!visible_) {
        ShowWindow(window, SW_HIDE);
    } else if (showState_ != kInTray) {
        // In the tray the window stays unshown; the tray frame takes over.
        ShowWindow(window, showCommandFor(showState_));
        UpdateWindow(window);
    }
    onShown();
    return true;
}

void LWindow::destroyWindow()
{
    if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
}

void LWindow::attachHandle(HWND window)
{
    handle_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The main window's handle becomes the status window as soon as it exists, even when
    // makeMainWindow ran before create.
    if (gMainWindow == this) setStatusWindow(window);
}

void LWindow::detachHandle()
{
    // Clearing the user data sends later messages for this handle straight to the default
    // procedure.
    if (handle_) SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    if (gMainWindow == this) setStatusWindow(nullptr);
    handle_ = nullptr;
    // The MDI client and the timer die with the window, so they are forgotten along with it.
    mdiClient_ = nullptr;
    timerId_ = 0;
}

void LWindow::setParent(HWND parent, bool fillClient)
{
    parent_ = parent;
    // Replaces any style set earlier.
    style_ = WS_CHILD | WS_VISIBLE;
    defaultPosition_ = false;
    if (fillClient && parent) GetClientRect(parent, &rect_);
    if (!childId_) childId_ = nextChildId();
}

void LWindow::attachToMdiFrame(LWindow& frame)
{
    kind_ = kChildKind;
    parent_ = frame.handle_;
    mdiFrame_ = &frame;
    // Ids come from the same counter as plain child windows, so no two windows share one.
    if (!childId_) childId_ = nextChildId();
    frame.children_.append(this);
}

void LWindow::setRect(const RECT& rect)
{
    rect_ = rect;
    defaultPosition_ = false;
}

void LWindow::applyPlacement(const LWindowPlacement& placement)
{
    showState_ = placement.showState;
    rect_ = {placement.left, placement.top, placement.right, placement.bottom};
    defaultPosition_ = false;
    visible_ = placement.visible;
}

void LWindow::storePlacement(LWindowPlacement& placement)
{
    if (!handle_) return;
    WINDOWPLACEMENT current = {};
    current.length = sizeof current;
    // When the call fails, only the show state and the visibility are updated; the rectangle in
    // placement stays as it was.
    if (!GetWindowPlacement(handle_, &current)) {
        reportWindowsError("GetWindowPlacement() failed");
    } else {
        bool minimized = current.showCmd == SW_SHOWMINIMIZED || IsIconic(handle_);
        RECT rect = current.rcNormalPosition;
        // A minimized top-level window would report its icon position far
        // off the screen; it keeps its restored rectangle instead, so that
        // it comes back where the operator can see it.
        if (!parent_ && !minimized) GetWindowRect(handle_, &rect);
        placement.left = rect.left;
        placement.top = rect.top;
        placement.right = rect.right;
        placement.bottom = rect.bottom;
        // The tray state is kept as it is, because the window system cannot report it.
        if (windowState_ != kInTray) {
            if (minimized) windowState_ = kMinimized;
            else if (current.showCmd == SW_SHOWMAXIMIZED || IsZoomed(handle_)) windowState_ = kMaximized;
            else windowState_ = kNormal;
        }
    }
    placement.showState = windowState_;
    placement.visible = IsWindowVisible(handle_) != FALSE;
}

void LWindow::setPosition(const RECT& rect)
{
    rect_ = rect;
    defaultPosition_ = false;
    if (handle_) {
        MoveWindow(handle_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        // Moving also shows the window, even if it was hidden.
        ShowWindow(handle_, SW_SHOW);
    }
}

void LWindow::invalidate(const RECT* rect, bool erase)
{
    if (handle_) InvalidateRect(handle_, rect, erase);
}

void LWindow::startTimer(int ms)
{
    if (timerId_ || !handle_) return;
    if (!SetTimer(handle_, kTimerId, static_cast<UINT>(ms), nullptr)) {
        reportWindowsError("cannot start the timer");
        return;
    }
    timerId_ = kTimerId;
}

void LWindow::stopTimer()
{
    if (!timerId_) return;
    if (handle_) KillTimer(handle_, timerId_);
    timerId_ = 0;
}

bool LWindow::setMenu(HMENU menuBar)
{
    if (handle_ && SetMenu(handle_, menuBar)) return true;
    reportWindowsError("SetMenu() failed");
    return false;
}

void LWindow::makeMainWindow()
{
    quitOnDestroy_ = true;
    gMainWindow = this;
    if (handle_) setStatusWindow(handle_);
}

void LWindow::setTitle(const char* text)
{
    title_ = text ? text : "";
    if (handle_) SetWindowTextA(handle_, title_.c_str());
}

void LWindow::getTitle(LString& destination)
{
    if (!handle_) {
        destination.append(title_);
        return;
    }
    // Appends to the destination: up to 10000 characters plus the terminator are reserved, and
    // only the n characters actually read are kept (0 on failure).
    char* tail = destination.reserveTail(kTitleLimit + 1);
    int n = GetWindowTextA(handle_, tail, kTitleLimit + 1);
    destination.commitTail(n > 0 ? n : 0);
}

void LWindow::appendToTitle(const char* text)
{
    // title_ is left unchanged: it keeps the text last given to setTitle.
    LString title;
    getTitle(title);
    title.append(text);
    if (handle_) SetWindowTextA(handle_, title.c_str());
}

void LWindow::waitUntilGone(int limitMs)
{
    HWND window = handle_;
    DWORD start = GetTickCount();
    while (window && IsWindow(window)) {
        // The unsigned subtraction stays correct when the tick count wraps around; a negative
        // limitMs never breaks the loop.
        if (limitMs >= 0 && GetTickCount() - start >= static_cast<DWORD>(limitMs)) break;
        Sleep(kGonePollMs);
    }
    // The grace sleep runs even when the window was already gone.
    Sleep(kGoneGraceMs);
}

LWindow* LWindow::activeChild()
{
    if (!mdiClient_) return nullptr;
    HWND active = reinterpret_cast<HWND>(SendMessageA(mdiClient_, WM_MDIGETACTIVE, 0, 0));
    // A hidden active child counts as none, and only children listed in children_ can be returned.
    if (!active || !IsWindowVisible(active)) return nullptr;
    for (int i = 0; i < children_.count(); ++i) {
        LWindow* child = children_.get<LWindow>(i);
        if (child->handle_ == active) return child;
    }
    return nullptr;
}

LWindow* LWindow::childAt(int index)
{
    // With 3 children, -1 becomes 2 (the last); -4 becomes -1 and yields null.
    if (index < 0) index += children_.count();
    if (index < 0 || index >= children_.count()) return nullptr;
    return children_.get<LWindow>(index);
}

void LWindow::removeChild(LWindow* child)
{
    // Only a listed child loses its frame pointer.
    if (children_.remove(child)) child->mdiFrame_ = nullptr;
}

}  // namespace corvane
