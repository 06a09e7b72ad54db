// The list windows' common behaviour on a real frame: rows fed from other
// threads, sorting as text, the clipboard text, the one-line form, the
// saved layout, and closing that only hides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/frame/MainFrame.h"
#include "gui/lists/ListWindow.h"
#include "gui/lists/RowText.h"
#include "server/config/Settings.h"
#include "tests/support/MessagePump.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr ListWindow::Column kColumns[] = {{"名前", false}, {"送信", true}};

// A list whose rows the test puts directly, as the real lists do for
// their objects.
class TableWindow : public ListWindow {
public:
    TableWindow(MainFrame& frame, Settings& settings)
        : ListWindow(frame, "表", kColumns, 2, settings.portWin, settings.portListWidths, settings.lock)
    {
    }
    void put(void* item, const char* name, const char* count, int position = -1)
    {
        LString cells[2] = {name, count};
        putRow(item, cells, position);
    }
    void remove(void* item) { removeRow(item); }
    int controlRows() { return list_.rowCount(); }
    HWND control() { return list_.handle(); }

protected:
    void fillContextMenu(LMenu&, int, bool) override {}
    void onDoubleClick(bool) override {}
    void onEnterKey() override {}
    void onDeleteKey() override {}
};

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.fillEmptyColumnWidths();
        frame.reset(static_cast<MainFrame*>(createMainFrame(placement)));
        ASSERT_NE(frame, nullptr);
        table = std::make_unique<TableWindow>(*frame, settings);
        ASSERT_TRUE(table->open());
    }
    void TearDown() override
    {
        table.reset();
        frame.reset();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    // The clipboard text without its header line.
    std::string rowsText()
    {
        std::string text = table->clipboardText().c_str();
        return text.substr(text.find("\r\n") + 2);
    }

    LWindowPlacement placement{40, 50, 500, 300};
    Settings settings;
    std::unique_ptr<MainFrame> frame;
    std::unique_ptr<TableWindow> table;
};

}  // namespace

// Sessions put, change and remove rows from their own threads at once;
// the control shows exactly what is left once the GUI thread has caught up.
TEST_F(ListWindowTest, RowsFromManyThreadsReachTheControl)
{
    constexpr int kThreads = 8;
    constexpr int kRowsEach = 50;
    static int items[kThreads][kRowsEach];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRowsEach; ++i) {
                table->put(&items[t][i], "row", "0");
                table->put(&items[t][i], "row", std::to_string(i).c_str());
                // Every other row goes again, as connections end.
                if (i % 2 == 1) table->remove(&items[t][i]);
            }
        });
    }
    // The GUI thread goes on with its messages meanwhile: nobody waits
    // for it.
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(pumpUntil([&] { return table->controlRows() == kThreads * kRowsEach / 2; }));
    std::string rows = rowsText();
    EXPECT_NE(rows.find("row\t48\r\n"), std::string::npos);
    EXPECT_EQ(rows.find("row\t49\r\n"), std::string::npos);
}

TEST_F(ListWindowTest, SortsByTheColumnsTextAndFlipsEachTime)
{
    int a, b, c;
    table->put(&a, "b", "20");
    table->put(&b, "A", "100");
    table->put(&c, "c", "3");
    table->sortByColumn(1);
    EXPECT_EQ(rowsText(), "A\t100\r\nb\t20\r\nc\t3\r\n") << "numbers compare as text";
    table->sortByColumn(1);
    EXPECT_EQ(rowsText(), "c\t3\r\nb\t20\r\nA\t100\r\n");
    // Each column keeps its own direction; letters compare without case.
    table->sortByColumn(0);
    EXPECT_EQ(rowsText(), "A\t100\r\nb\t20\r\nc\t3\r\n");
}

TEST_F(ListWindowTest, ClipboardTextHasTheTitlesThenEveryRowTabSeparated)
{
    int a, b;
    table->put(&a, "x", "1");
    table->put(&b, "y", "2");
    table->put(&a, "x", "5");
    EXPECT_EQ(std::string(table->clipboardText().c_str()), "名前\t送信\r\nx\t5\r\ny\t2\r\n");
}

TEST_F(ListWindowTest, RowsGoWhereTheyAreAsked)
{
    int a, b, c;
    table->put(&a, "a", "");
    table->put(&b, "b", "");
    table->put(&c, "c", "", 1);
    EXPECT_EQ(rowsText(), "a\t\r\nc\t\r\nb\t\r\n");
}

TEST_F(ListWindowTest, ClosingOnlyHidesTheWindow)
{
    SendMessageA(table->handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(table->handle()));
    EXPECT_FALSE(IsWindowVisible(table->handle()));
}

// Each column takes the saved width of its own position, and gives back
// its current one.
TEST_F(ListWindowTest, ColumnWidthsAreSavedColumnByColumn)
{
    SendMessageA(table->control(), LVM_SETCOLUMNWIDTH, 0, 77);
    SendMessageA(table->control(), LVM_SETCOLUMNWIDTH, 1, 33);
    table->saveLayout();
    EXPECT_EQ(settings.portListWidths.at(0), 77);
    EXPECT_EQ(settings.portListWidths.at(1), 33);

    table.reset();
    auto again = std::make_unique<TableWindow>(*frame, settings);
    ASSERT_TRUE(again->open());
    EXPECT_EQ(ListView_GetColumnWidth(again->control(), 0), 77);
    EXPECT_EQ(ListView_GetColumnWidth(again->control(), 1), 33);
}

TEST(RowText, OneLineJoinsLinesWithCommas)
{
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"dir\r\ncd ..", "dir, cd .."},
        {"dir\r\ncd ..\r\n", "dir, cd .."},
        {"a\rb\nc", "a, b, c"},
        {"\n\r", ", "},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(oneLine(LString(c.text)).c_str(), c.line) << c.text;
}
