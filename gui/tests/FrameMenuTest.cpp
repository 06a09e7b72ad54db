// The main frame's menus as the operator meets them: the items in order,
// which of them are enabled for the selection at hand, and where a command
// goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/frame/CommandIds.h"
#include "gui/frame/FrameCommands.h"
#include "gui/frame/FrameMenus.h"
#include "gui/tests/FrameFixture.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// The id is whatever GetMenuItemID reports, so a separator reads as 0 with empty text; the
// defaulted equality lets gtest compare whole items.
struct Item {
    int id;  // 0: separator
    std::string text;
    bool operator==(const Item&) const = default;
};

struct Menu {
    std::string title;
    std::vector<Item> items;
    bool operator==(const Menu&) const = default;
};

// Reads items by position; the text is cut off at 255 bytes, and an item that opens a submenu
// reads as id -1 after the cast.
std::vector<Item> itemsOf(HMENU menu)
{
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back({static_cast<int>(GetMenuItemID(menu, i)), text});
    }
    return items;
}

// Each top-level entry becomes its title plus the items of its popup, in bar order.
std::vector<Menu> menusOf(HMENU bar)
{
    std::vector<Menu> menus;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char title[256] = "";
        GetMenuStringA(bar, i, title, sizeof title, MF_BYPOSITION);
        menus.push_back({title, itemsOf(GetSubMenu(bar, i))});
    }
    return menus;
}

// Lets gtest print a mismatching menu as id=text pairs, for example "ヘルプ(&H): 1021=目次(&H)
// 1022=バージョン情報(&A)...".
std::ostream& operator<<(std::ostream& out, const Menu& menu)
{
    out << menu.title << ":";
    for (const Item& item : menu.items) out << " " << item.id << "=" << item.text;
    return out;
}

// The full bar expected on the test machine: the File menu carries service items 1005 and 1006,
// and the exit text includes kProductTitle, which the fixture sets as the application title.
const std::vector<Menu> kNtMenuBar = {
    {"ファイル(&F)",
     {{1003, "ログ ファイルの設定(&L)..."},
      {1001, "タスクバーに入れる(&T)"},
      {1005, "NT サービスとしてインストール(&I)"},
      {1006, "NT サービスからアンインストール(&U)"},
      {1004, "Corvane 2.061 の終了(&X)"}}},
    {"編集(&E)",
     {{1007, "聴取ポートの追加(&A)..."},
      {1008, "聴取ポートの編集(&E)..."},
      {1009, "聴取ポートの削除(&D)"},
      {0, ""},
      {1011, "通信方法(&M)..."},
      {1012, "強制切断(&F)"}}},
    {"保護(&S)",
     {{1013, "保護の方針(&P)..."},
      {0, ""},
      {1014, "アカウントの追加(&A)..."},
      {1015, "アカウントの編集(&E)..."},
      {1016, "アカウントの削除(&D)"}}},
    {"ウィンドウ(&W)",
     {{9002, "上下に並べて表示(&I)"},
      {9001, "左右に並べて表示(&T)"},
      {9003, "重ねて表示(&C)"},
      {9004, "アイコンの整列(&A)"},
      {0, ""},
      {1019, "アカウント一覧(&N)"},
      {1017, "聴取ポート一覧(&P)"},
      {1018, "通信一覧(&C)"},
      {1020, "通信ウィンドウを開く(&W)"}}},
    {"ヘルプ(&H)", {{1021, "目次(&H)"}, {1022, "バージョン情報(&A)..."}}},
};

using FrameMenuTest = FrameTest;

// The ids whose enabling depends on the selection.
constexpr int kSelectionItems[] = {1008, 1009, 1011, 1012, 1015, 1016, 1020};

// True only when neither gray bit is set; MF_BYCOMMAND also searches the popups, and an id that is
// not found returns -1, which has every bit set and so reads as disabled.
bool enabled(HMENU bar, int id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; }

}  // namespace

TEST_F(FrameMenuTest, MenuBarHasEveryItemWithItsIdAndTextInOrder)
{
    std::vector<Menu> menus = menusOf(GetMenu(frame->handle()));
    // ASSERT keeps the indexing below inside both vectors.
    ASSERT_EQ(menus.size(), kNtMenuBar.size());
    for (size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(menus[i], kNtMenuBar[i]) << "menu " << i;
}

TEST_F(FrameMenuTest, WindowsWithoutServicesHaveNoServiceItems)
{
    // Built directly with buildMenuBar for a Windows 9x platform of major version 4, not taken
    // from the frame.
    WindowsPlatform windows98;
    windows98.windows9x = true;
    windows98.majorVersion = 4;
    std::unique_ptr<LMenu> bar(buildMenuBar(windows98, kProductTitle));
    std::vector<Menu> menus = menusOf(bar->handle());
    ASSERT_EQ(menus.size(), kNtMenuBar.size());
    Menu file = kNtMenuBar[0];
    // The expected File menu is the NT one without the two service items; every other menu must
    // stay identical.
    std::erase_if(file.items, [](const Item& item) { return item.id == 1005 || item.id == 1006; });
    EXPECT_EQ(menus[0], file);
    for (size_t i = 1; i < menus.size(); ++i) EXPECT_EQ(menus[i], kNtMenuBar[i]);
}

TEST_F(FrameMenuTest, TrayPopupRestoresHelpsAndExits)
{
    std::vector<Item> expected = {
        {1002, "元のサイズに戻す(&T)"}, {1021, "ヘルプの目次(&H)"}, {1004, "Corvane 2.061 の終了(&X)"}};
    EXPECT_EQ(itemsOf(frame->trayMenu().handle()), expected);
}

// Each row: which window is the active child, how many rows each list has
// selected, and the selection-dependent items that must then be enabled.
// A list's selection counts only while that list is the active child.
TEST_F(FrameMenuTest, ItemsForTheSelectionAreEnabledOnlyWhenTheyApply)
{
    // The first four values index the windows array below in the same order; kNone is never used
    // as an index.
    enum Active { kPorts, kConnections, kAccounts, kComm, kNone };
    struct Case {
        Active active;
        int ports, connections, accounts;
        std::vector<int> enabledItems;
    };
    const Case cases[] = {
        {kPorts, 0, 0, 0, {}},
        {kPorts, 1, 0, 0, {1008, 1009, 1011}},
        {kPorts, 2, 0, 0, {1009}},
        {kConnections, 0, 0, 0, {}},
        {kConnections, 0, 1, 0, {1011, 1012, 1020}},
        {kConnections, 0, 2, 0, {1012}},
        {kAccounts, 0, 0, 0, {}},
        {kAccounts, 0, 0, 1, {1015, 1016}},
        {kAccounts, 0, 0, 2, {1016}},
        // Selections in lists that are not active do not count.
        {kAccounts, 1, 1, 0, {}},
        {kPorts, 0, 2, 2, {}},
        {kComm, 2, 2, 2, {1011, 1012}},
        {kNone, 1, 1, 1, {}},
    };
    // An MDI child of the frame, registered so the frame treats it as a communication window for
    // the kComm rows.
    auto comm = StandInLists::makeChild(*frame);
    frame->registerCommWindow(comm.get());
    HMENU bar = GetMenu(frame->handle());

    for (const Case& c : cases) {
        // The pointer difference gives the row's index within cases.
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        lists->counts[FrameChildren::kPortList] = c.ports;
        lists->counts[FrameChildren::kConnectionList] = c.connections;
        lists->counts[FrameChildren::kAccountList] = c.accounts;
        LWindow* windows[] = {lists->windows[FrameChildren::kPortList].get(),
                              lists->windows[FrameChildren::kConnectionList].get(),
                              lists->windows[FrameChildren::kAccountList].get(), comm.get()};
        // Everything is shown first, because a previous kNone row left every child hidden.
        for (LWindow* window : windows) ShowWindow(window->handle(), SW_SHOW);
        if (c.active == kNone) {
            // Hidden children are never the active one.
            for (LWindow* window : windows) ShowWindow(window->handle(), SW_HIDE);
        } else {
            activate(windows[c.active]);
        }
        // WM_INITMENU makes the frame recompute enabling from the active child and its count; for
        // example two selected ports enable only 1009, while one also enables 1008 and 1011.
        SendMessageA(frame->handle(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        for (int id : kSelectionItems) {
            bool expected = std::find(c.enabledItems.begin(), c.enabledItems.end(), id) != c.enabledItems.end();
            EXPECT_EQ(enabled(bar, id), expected) << "item " << id;
        }
        // The rest never depends on the selection.
        for (int id : {1001, 1003, 1004, 1007, 1013, 1014, 1017, 1018, 1019, 1021, 1022})
            EXPECT_TRUE(enabled(bar, id)) << "item " << id;
    }
    // Unregistered before the fixture destroys the frame, while comm is still alive.
    frame->unregisterCommWindow(comm.get());
}

TEST_F(FrameMenuTest, PluggedInCommandRunsWithTheFrameAndUnpluggedOnesDoNothing)
{
    // Statics, because a lambda with no captures can still reach them; they are reset in case the
    // test runs more than once in one process.
    static MainFrame* ranWith = nullptr;
    static int runs = 0;
    ranWith = nullptr;
    runs = 0;
    setFrameCommand(kLogFileCommand, [](MainFrame& target) {
        ranWith = &target;
        ++runs;
    });
    command(kLogFileCommand);
    EXPECT_EQ(ranWith, frame.get());
    EXPECT_EQ(runs, 1);

    // Unplugging the command must leave the frame running; kAboutCommand is expected to do nothing
    // here as well.
    setFrameCommand(kLogFileCommand, nullptr);
    command(kLogFileCommand);
    command(kAboutCommand);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(IsWindow(frame->handle()));
}

TEST_F(FrameMenuTest, WindowMenuBringsTheListBackRestoredAndActive)
{
    struct Case {
        int command;
        FrameChildren::List list;
    };
    for (Case c : {Case{kShowAccountListCommand, FrameChildren::kAccountList},
                   Case{kShowPortListCommand, FrameChildren::kPortList},
                   Case{kShowConnectionListCommand, FrameChildren::kConnectionList}}) {
        HWND list = lists->windows[c.list]->handle();
        // As the operator leaves it: closed (hidden) or minimized.
        ShowWindow(list, c.list == FrameChildren::kPortList ? SW_MINIMIZE : SW_HIDE);
        command(c.command);
        EXPECT_TRUE(IsWindowVisible(list)) << c.command;
        EXPECT_FALSE(IsIconic(list)) << c.command;
        EXPECT_EQ(frame->activeChild(), lists->windows[c.list].get()) << c.command;
    }
}

TEST_F(FrameMenuTest, TeardownStoresPlacementThenDestroysListsInOrderThenTheMenuBar)
{
    MoveWindow(frame->handle(), 61, 62, 503, 304, TRUE);
    // placement is the record passed to createMainFrame; teardown writes the moved window's
    // position and size back into it.
    frame->teardown();
    EXPECT_EQ(placement.left, 61);
    EXPECT_EQ(placement.width(), 503);
    std::vector<FrameChildren::List> order = {FrameChildren::kPortList, FrameChildren::kConnectionList,
                                              FrameChildren::kAccountList};
    // The lists are destroyed port, connection, account, which is not the order StandInLists
    // created them in.
    EXPECT_EQ(lists->destroyed, order);
    EXPECT_EQ(frame->menuBar(), nullptr);
    EXPECT_EQ(GetMenu(frame->handle()), nullptr);

    // A second teardown (end of session, then exit) changes nothing.
    frame->teardown();
    EXPECT_EQ(lists->destroyed, order);
}
