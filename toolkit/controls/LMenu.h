// LMenu: a menu bar or popup menu and the submenus hung on it.
//
// The menu owns its submenus: destroying it destroys them, so the frame
// keeps one object for its whole menu bar. A menu handed to a window with
// SetMenu is destroyed with that window by Windows, so the owner releases
// it first (release) or destroys the menu after detaching it.
#pragma once

#include <windows.h>

#include "foundation/text/LPtrArray.h"

namespace corvane {

class LMenu {
public:
    enum Kind { kBar, kPopup };

    explicit LMenu(Kind kind);
    ~LMenu();
    LMenu(const LMenu&) = delete;
    LMenu& operator=(const LMenu&) = delete;

    void appendItem(int id, const char* text);
    void appendSeparator();
    // The menu takes ownership of submenu.
    void appendSubmenu(LMenu* submenu, const char* title);
    // By command id, wherever it sits among the submenus; grayed when off.
    void enableItem(int id, bool on);
    // Destroys the owned submenus and removes every item.
    void clear();
    // Opens the popup at the cursor, left-aligned; the chosen command goes
    // to owner as WM_COMMAND. False when the popup could not open.
    bool trackPopup(HWND owner);

    HMENU handle() const { return menu_; }
    int submenuCount() const { return submenus_.count(); }
    LMenu* submenu(int index) const { return submenus_.get<LMenu>(index); }

private:
    HMENU menu_;
    LPtrArray submenus_;
};

}  // namespace corvane
