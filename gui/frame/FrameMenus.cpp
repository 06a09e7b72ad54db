/*
 * Builds the frame's menu bar and tray popup from flat tables, and looks up the help topic of a
 * menu item. The bar table is read top to bottom: a submenu entry starts a new popup, and each
 * following entry goes into that popup until the next submenu entry. The exit item's text is a
 * format string that is filled with the product title when the menu is built, so both menus name
 * the program. menuItemHelpContext searches a separate table that does not depend on the menu
 * tables.
 */
#include "gui/frame/FrameMenus.h"

#include "foundation/text/LString.h"
#include "gui/frame/CommandIds.h"
#include "toolkit/windows/LMsgWindow.h"

namespace corvane {

namespace {

// An entry of a menu: a submenu title (id -1) opens a new submenu, id 0 is
// a separator.
struct MenuEntry {
    int id;
    const char* text;
};

// These two markers are tested before an id is treated as a command id.
constexpr int kSubmenu = -1;
constexpr int kSeparator = 0;
// The %s takes the product title; appendEntry formats it, so this text is never shown as it
// stands.
constexpr const char* kExitText = "%s の終了(&X)";

constexpr MenuEntry kMenuBar[] = {
    {kSubmenu, "ファイル(&F)"},
    {kLogFileCommand, "ログ ファイルの設定(&L)..."},
    {kToTrayCommand, "タスクバーに入れる(&T)"},
    {kInstallServiceCommand, "NT サービスとしてインストール(&I)"},
    {kRemoveServiceCommand, "NT サービスからアンインストール(&U)"},
    {kExitCommand, kExitText},
    {kSubmenu, "編集(&E)"},
    {kAddPortCommand, "聴取ポートの追加(&A)..."},
    {kEditPortCommand, "聴取ポートの編集(&E)..."},
    {kDeletePortsCommand, "聴取ポートの削除(&D)"},
    {kSeparator, nullptr},
    {kCommMethodCommand, "通信方法(&M)..."},
    {kForceDisconnectCommand, "強制切断(&F)"},
    {kSubmenu, "保護(&S)"},
    {kPolicyCommand, "保護の方針(&P)..."},
    {kSeparator, nullptr},
    {kAddAccountCommand, "アカウントの追加(&A)..."},
    {kEditAccountCommand, "アカウントの編集(&E)..."},
    {kDeleteAccountsCommand, "アカウントの削除(&D)"},
    {kSubmenu, "ウィンドウ(&W)"},
    {kTileHorizontalCommand, "上下に並べて表示(&I)"},
    {kTileVerticalCommand, "左右に並べて表示(&T)"},
    {kCascadeCommand, "重ねて表示(&C)"},
    {kArrangeIconsCommand, "アイコンの整列(&A)"},
    {kSeparator, nullptr},
    {kShowAccountListCommand, "アカウント一覧(&N)"},
    {kShowPortListCommand, "聴取ポート一覧(&P)"},
    {kShowConnectionListCommand, "通信一覧(&C)"},
    {kOpenCommWindowCommand, "通信ウィンドウを開く(&W)"},
    {kSubmenu, "ヘルプ(&H)"},
    {kHelpContentsCommand, "目次(&H)"},
    {kAboutCommand, "バージョン情報(&A)..."},
};

constexpr MenuEntry kTrayMenu[] = {
    {kRestoreFromTrayCommand, "元のサイズに戻す(&T)"},
    {kHelpContentsCommand, "ヘルプの目次(&H)"},
    {kExitCommand, kExitText},
};

struct HelpEntry {
    int id;
    int context;
};

// Several commands share one topic. The search returns the first match, and an id that is not
// listed gives 0.
constexpr HelpEntry kMenuHelp[] = {
    {kToTrayCommand, 1007},
    {kRestoreFromTrayCommand, 1007},
    {kLogFileCommand, 1005},
    {kInstallServiceCommand, 1008},
    {kAddPortCommand, 1001},
    {kEditPortCommand, 1001},
    {kDeletePortsCommand, 1001},
    {kCommMethodCommand, 1002},
    {kForceDisconnectCommand, 1009},
    {kPolicyCommand, 1003},
    {kAddAccountCommand, 1004},
    {kEditAccountCommand, 1004},
    {kDeleteAccountsCommand, 1004},
    {kShowPortListCommand, kPortListHelpContext},
    {kShowConnectionListCommand, kConnectionListHelpContext},
    {kShowAccountListCommand, kAccountListHelpContext},
    {kOpenCommWindowCommand, 1012},
    {kAboutCommand, 1014},
};

bool isServiceItem(int id) { return id == kInstallServiceCommand || id == kRemoveServiceCommand; }

// Treats any id other than the separator and exit as a plain item with its table text.
void appendEntry(LMenu& menu, const MenuEntry& entry, const char* productTitle)
{
    if (entry.id == kSeparator) {
        menu.appendSeparator();
    } else if (entry.id == kExitCommand) {
        // A null title gives an empty name instead of passing null to %s.
        LString text;
        text.appendFormat(kExitText, productTitle ? productTitle : "");
        menu.appendItem(entry.id, text.c_str());
    } else {
        menu.appendItem(entry.id, entry.text);
    }
}

}  // namespace

LMenu* buildMenuBar(const WindowsPlatform& platform, const char* productTitle)
{
    auto* bar = new LMenu(LMenu::kBar);
    // Stays null until the first submenu entry, so an entry ahead of any submenu title would be
    // dropped.
    LMenu* current = nullptr;
    for (const MenuEntry& entry : kMenuBar) {
        if (entry.id == kSubmenu) {
            current = new LMenu(LMenu::kPopup);
            bar->appendSubmenu(current, entry.text);
        } else if (current && !(isServiceItem(entry.id) && !platform.isNt())) {
            appendEntry(*current, entry, productTitle);
        }
    }
    return bar;
}

void fillTrayMenu(LMenu& popup, const char* productTitle)
{
    // The popup is cleared first, so filling the same popup again does not duplicate its items.
    popup.clear();
    for (const MenuEntry& entry : kTrayMenu) appendEntry(popup, entry, productTitle);
}

int menuItemHelpContext(int id)
{
    for (const HelpEntry& entry : kMenuHelp)
        if (entry.id == id) return entry.context;
    return 0;
}

}  // namespace corvane
