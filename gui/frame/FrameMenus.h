// FrameMenus: the main frame's menu bar and tray popup, and the help topic
// of each menu item.
#pragma once

#include "foundation/core/WindowsPlatform.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

// The help file the frame and its dialogs open; a name only, so WinHelp
// looks for it where it always does.
constexpr const char* kHelpFileName = "Corvd.hlp";
// The help topics the frame itself opens.
constexpr int kContentsHelpContext = 1000;
constexpr int kPortListHelpContext = 1010;
constexpr int kConnectionListHelpContext = 1011;
constexpr int kAccountListHelpContext = 1013;

// The menu bar: File, Edit, Protection, Window, Help. The service items
// stand only on the NT family, which alone has services. productTitle
// names the program in the exit item.
LMenu* buildMenuBar(const WindowsPlatform& platform, const char* productTitle);
// Restore, help contents, exit.
void fillTrayMenu(LMenu& popup, const char* productTitle);
// The help topic of a menu item; 0 for an item without one (exit, the
// window arrangement commands).
int menuItemHelpContext(int id);

}  // namespace corvane
