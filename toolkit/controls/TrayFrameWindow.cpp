#include "toolkit/controls/TrayFrameWindow.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/text/CharClass.h"

namespace corvane {

namespace {

constexpr UINT kTrayIconId = 1;

// Explorer announces a fresh taskbar with this message; icons added before
// are gone by then and must be added again.
UINT taskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

}  // namespace

TrayFrameWindow::TrayFrameWindow() : trayMenu_(LMenu::kPopup) {}

TrayFrameWindow::~TrayFrameWindow() { removeTrayIcon(); }

void TrayFrameWindow::setTrayIcon(const char* iconName, const char* tipText)
{
    if (iconName) trayIcon_.load(iconName);
    // Cut at a character boundary: half a Shift-JIS character would show
    // as garbage at the end of the tip.
    int length = 0;
    int limit = static_cast<int>(sizeof tip_) - 1;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(tipText ? tipText : "");
    while (text[length]) {
        int width = isLeadByte(text[length]) && text[length + 1] ? 2 : 1;
        if (length + width > limit) break;
        length += width;
    }
    std::memcpy(tip_, text, length);
    tip_[length] = 0;
    if (inTray_) notify(NIM_MODIFY, NIF_ICON | NIF_TIP);
}

bool TrayFrameWindow::notify(DWORD action, UINT flags)
{
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = handle();
    data.uID = kTrayIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = trayIcon_.handle();
    std::memcpy(data.szTip, tip_, sizeof tip_);
    if (!Shell_NotifyIconA(action, &data)) {
        reportWindowsError("Shell_NotifyIcon()");
        return false;
    }
    return true;
}

void TrayFrameWindow::toTray()
{
    if (!handle()) return;
    if (!inTray_) {
        // Without a tray (no shell running) a hidden window could never be
        // brought back: it is minimized instead.
        if (!notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP)) {
            ShowWindow(handle(), SW_MINIMIZE);
            setWindowState(kMinimized);
            return;
        }
        inTray_ = true;
    }
    ShowWindow(handle(), SW_HIDE);
    setWindowState(kInTray);
}

void TrayFrameWindow::restoreFromTray()
{
    if (!handle()) return;
    ShowWindow(handle(), SW_RESTORE);
    SetForegroundWindow(handle());
    removeTrayIcon();
    setWindowState(kNormal);
}

void TrayFrameWindow::removeTrayIcon()
{
    if (!inTray_) return;
    inTray_ = false;
    if (handle()) notify(NIM_DELETE, 0);
}

void TrayFrameWindow::onShown()
{
    setWindowState(initialShowState());
    if (initialShowState() == kMinimized) {
        ShowWindow(handle(), SW_MINIMIZE);
    } else if (initialShowState() == kInTray) {
        PostMessageA(handle(), kToTrayMessage, 0, 0);
    }
}

int TrayFrameWindow::onTrayRightClick()
{
    PostMessageA(handle(), kTrayMenuMessage, 0, 0);
    return 0;
}

int TrayFrameWindow::onTrayDoubleClick()
{
    restoreFromTray();
    return 0;
}

int TrayFrameWindow::onTrayMenu()
{
    // The popup closes when the user clicks elsewhere only if its owner is
    // the foreground window; the empty message afterwards lets a second
    // right click open it again.
    SetForegroundWindow(handle());
    trayMenu_.trackPopup(handle());
    PostMessageA(handle(), WM_NULL, 0, 0);
    return 0;
}

int TrayFrameWindow::onToTray()
{
    toTray();
    return 0;
}

int TrayFrameWindow::onDestroy()
{
    removeTrayIcon();
    return 1;
}

int TrayFrameWindow::onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == taskbarCreatedMessage() && inTray_) {
        notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
        return 0;
    }
    return LMsgWindow::onOtherMessage(message, wParam, lParam, result);
}

}  // namespace corvane
