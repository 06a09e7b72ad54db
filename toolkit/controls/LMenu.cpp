/*
 * Wraps a Windows menu bar or popup handle and owns the LMenu objects appended to it as submenus.
 * clear detaches every item with RemoveMenu, which leaves submenu handles alive, then deletes the
 * owned objects, each destroying its own handle; the destructor runs clear before DestroyMenu.
 */
#include "toolkit/controls/LMenu.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

LMenu::LMenu(Kind kind) : menu_(kind == kBar ? CreateMenu() : CreatePopupMenu())
{
    if (!menu_) reportWindowsError("CreateMenu()");
}

LMenu::~LMenu()
{
    // The submenus hang on this menu, and DestroyMenu takes them along;
    // they are detached first so that each is destroyed exactly once.
    clear();
    if (menu_ && !DestroyMenu(menu_)) reportWindowsError("DestroyMenu()");
}

void LMenu::appendItem(int id, const char* text)
{
    if (menu_ && !AppendMenuA(menu_, MF_STRING, static_cast<UINT_PTR>(id), text)) reportWindowsError("AppendMenu()");
}

void LMenu::appendSeparator()
{
    if (menu_ && !AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr)) reportWindowsError("AppendMenu()");
}

void LMenu::appendSubmenu(LMenu* submenu, const char* title)
{
    if (!submenu) return;
    // Ownership is taken before AppendMenuA, so clear frees the submenu even when the append
    // fails.
    submenus_.append(submenu);
    if (menu_ && !AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu->handle()), title))
        reportWindowsError("AppendMenu()");
}

void LMenu::enableItem(int id, bool on)
{
    // EnableMenuItem searches the submenus itself.
    if (menu_) EnableMenuItem(menu_, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void LMenu::clear()
{
    if (menu_) {
        while (GetMenuItemCount(menu_) > 0) {
            // Always position 0, since each removal moves the rest up. A failure breaks out
            // instead of retrying forever.
            if (!RemoveMenu(menu_, 0, MF_BYPOSITION)) {
                reportWindowsError("RemoveMenu()");
                break;
            }
        }
    }
    submenus_.deleteAll<LMenu>();
}

bool LMenu::trackPopup(HWND owner)
{
    if (!menu_) return false;
    POINT cursor = {};
    GetCursorPos(&cursor);
    // TPM_RIGHTBUTTON lets a right click choose an item too.
    if (!TrackPopupMenuEx(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, owner, nullptr)) {
        reportWindowsError("TrackPopupMenuEx() failed");
        return false;
    }
    return true;
}

}  // namespace corvane
