// TrayFrameWindow: a window that can live as an icon in the task tray.
//
// In the tray the window is hidden and only the icon is left: a right click
// on the icon opens the popup menu its owner filled, a double click brings
// the window back. Windows hands the icon's mouse events to the window as
// kTrayCallbackMessage; the right click only posts kTrayMenuMessage, so the
// popup opens after the shell's own handling of the click has returned.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "toolkit/controls/LIcon.h"
#include "toolkit/controls/LMenu.h"
#include "toolkit/windows/LMsgWindow.h"

namespace corvane {

class TrayFrameWindow : public LMsgWindow {
public:
    TrayFrameWindow();
    ~TrayFrameWindow() override;

    // The icon and tip the tray shows (a tip keeps at most 63 bytes, cut
    // before a character rather than through it); a null iconName keeps the
    // icon. Updates an icon already in the tray.
    void setTrayIcon(const char* iconName, const char* tipText);
    // Adds the tray icon and hides the window (state in tray).
    void toTray();
    // Shows the window restored and removes the tray icon (state normal).
    void restoreFromTray();
    void removeTrayIcon();
    bool isInTray() const { return inTray_; }
    const char* trayTip() const { return tip_; }

    // The popup of the tray icon, filled by the owner.
    LMenu& trayMenu() { return trayMenu_; }

    void onShown() override;
    int onTrayRightClick() override;
    int onTrayDoubleClick() override;
    int onTrayMenu() override;
    int onToTray() override;
    // The icon goes with the window: the shell keeps an orphaned icon
    // until the mouse passes over it.
    int onDestroy() override;
    int onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool notify(DWORD action, UINT flags);

    LMenu trayMenu_;
    LIcon trayIcon_;
    char tip_[64] = {};
    bool inTray_ = false;
};

}  // namespace corvane
