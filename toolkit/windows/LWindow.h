// LWindow: a window object bound to its window handle.
//
// The object exists before its window: construction sets the defaults,
// applyPlacement and the setters adjust them, create makes the window. The
// window procedure keeps the object in the window's user data and hands
// every message to dispatch; a derived class reacts by overriding it (or,
// through LMsgWindow, one handler per message).
//
// A class whose onDestroy matters destroys its window in its own destructor
// (destroyWindow): by the time the base destructor runs, the derived
// handlers are gone.
#pragma once

#include <windows.h>

#include "foundation/text/LPtrArray.h"
#include "foundation/text/LString.h"

namespace corvane {

class LWindowPlacement;

class LWindow {
public:
    enum Kind { kPlainKind = 0, kFrameKind = 'P', kChildKind = 'C' };
    enum ShowState { kNormal = 0, kMinimized = 1, kInTray = 2, kMaximized = 3 };

    LWindow();
    virtual ~LWindow();
    LWindow(const LWindow&) = delete;
    LWindow& operator=(const LWindow&) = delete;

    // Returns 0 when it handled the message (result then holds the window
    // procedure's result), anything else for default processing.
    virtual int dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // After creation and the first show.
    virtual void onShown() {}

    // Registers the class (the shared class of the window's kind when no
    // name is given) and creates and shows the window. False when there is
    // no window afterwards.
    bool create(const char* className = nullptr);
    void destroyWindow();

    // Before creation: a visible child of parent; with fillClient it covers
    // the parent's client area.
    void setParent(HWND parent, bool fillClient);
    // Before creation: an MDI child of frame, listed among its children.
    void attachToMdiFrame(LWindow& frame);
    // Before creation: an owned top-level window (the owner stays above).
    void setOwner(HWND owner) { parent_ = owner; }

    void applyPlacement(const LWindowPlacement& placement);
    void storePlacement(LWindowPlacement& placement);
    void setPosition(const RECT& rect);
    void invalidate(const RECT* rect = nullptr, bool erase = true);

    // Timer id 1; starting it again while it runs does nothing.
    void startTimer(int ms);
    void stopTimer();
    bool setMenu(HMENU menuBar);

    // The process's main window: it ends the message loop when destroyed,
    // owns message boxes and shows the notices posted from any thread.
    void makeMainWindow();

    void setTitle(const char* text);
    // The window's current text (at most 10000 characters).
    void getTitle(LString& destination);
    void appendToTitle(const char* text);
    const LString& ownTitle() const { return title_; }

    // Polls every 200 ms until the window is gone or limitMs has passed
    // (-1: no limit), then waits 100 ms more. For threads other than the
    // window's own.
    void waitUntilGone(int limitMs);

    // Frames: the MDI children registered with this frame.
    LWindow* activeChild();
    // A negative index counts from the end (-1: the last).
    LWindow* childAt(int index);
    int childCount() const { return children_.count(); }
    void removeChild(LWindow* child);

    HWND handle() const { return handle_; }
    HWND mdiClient() const { return mdiClient_; }
    HWND parentHandle() const { return parent_; }
    LWindow* mdiFrame() const { return mdiFrame_; }
    int kind() const { return kind_; }
    int windowState() const { return windowState_; }
    int initialShowState() const { return showState_; }
    bool visibleFlag() const { return visible_; }
    UINT_PTR childId() const { return childId_; }

    void setKind(int kind) { kind_ = kind; }
    void setStyle(DWORD style) { style_ = style; }
    DWORD style() const { return style_; }
    void setExtendedStyle(DWORD style) { extendedStyle_ = style; }
    void setRect(const RECT& rect);
    void setVisible(bool visible) { visible_ = visible; }
    void setShowState(int state) { showState_ = state; }
    void setWindowState(int state) { windowState_ = state; }
    void setIconName(const char* name) { iconName_ = name; }
    void setQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

    // The three window procedures, one per kind.
    static LRESULT CALLBACK plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK childProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The object deletes itself once its window is gone (notices live on
    // their own, with nobody to delete them).
    void deleteWhenGone() { deleteWhenGone_ = true; }
    // Destructors destroy the window as owners: the object is going anyway.
    void destroyAsOwner()
    {
        deleteWhenGone_ = false;
        destroyWindow();
    }

private:
    static LRESULT route(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attachHandle(HWND window);
    void detachHandle();

    HWND handle_ = nullptr;
    LString title_;
    DWORD style_ = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    DWORD extendedStyle_ = 0;
    bool defaultPosition_ = true;
    RECT rect_ = {100, 100, 300, 200};
    UINT_PTR childId_ = 0;
    bool visible_ = true;
    int showState_ = kNormal;
    int kind_ = kPlainKind;
    LString iconName_;
    HWND parent_ = nullptr;
    HWND mdiClient_ = nullptr;
    LPtrArray children_;
    LWindow* mdiFrame_ = nullptr;
    int windowState_ = kNormal;
    bool quitOnDestroy_ = false;
    UINT_PTR timerId_ = 0;
    bool deleteWhenGone_ = false;
};

// The registered main window, or null.
LWindow* mainWindow();
HWND mainWindowHandle();

}  // namespace corvane
