/*
 * Tests the notice windows. showNotice opens a centred window sized to its lines, counts up in its
 * title and closes itself. Notices posted from another thread, or gathered from reported errors,
 * appear as windows owned by the main window once this thread pumps messages. Notice text is read
 * back through WM_COPY and the clipboard. The parameterised suites check how text splits into
 * lines and how LFont style bits and point size map to a LOGFONTA and back.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/StatusMessages.h"
#include "foundation/reporting/ThreadMessages.h"
#include "toolkit/graphics/FontConversion.h"
#include "toolkit/windows/LNoticeWindow.h"
#include "tests/support/MessagePump.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

class MainWindow : public LMsgWindow {
public:
    MainWindow()
    {
        makeMainWindow();
        setQuitOnDestroy(false);  // the test thread has no loop to end
    }
    ~MainWindow() override { destroyAsOwner(); }
};

// A visible window of this thread owned by `owner`.
HWND findOwnedWindow(HWND owner)
{
    // Owner and result travel together through the LPARAM, since the callback is a captureless
    // lambda turned into a function pointer.
    struct Search {
        HWND owner;
        HWND found;
    } search = {owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string noticeText(HWND notice)
{
    // WM_COPY has the notice copy its text to the clipboard, which clipboardText then reads.
    SendMessageA(notice, WM_COPY, 0, 0);
    return clipboardText();
}

}  // namespace

TEST(LNoticeWindowTest, CountsDownInItsTitleAndClosesItself)
{
    // Count 5: the titles expected below run from 1/5 to 5/5 before the window closes itself.
    HWND notice = showNotice(5, "%s", "first line\r\nsecond line\nthird line");
    ASSERT_NE(notice, nullptr);
    // Every line comes back ending in \r\n, whether it ended in \r\n, \n or nothing.
    EXPECT_EQ(noticeText(notice), "first line\r\nsecond line\r\nthird line\r\n");

    std::vector<std::string> titles{windowText(notice)};
    bool closed = pumpUntil(
        [&] {
            if (!IsWindow(notice)) return true;
            std::string title = windowText(notice);
            // A title is recorded only when it changes, so each step appears once however often
            // the pump polls.
            if (title != titles.back()) titles.push_back(title);
            return false;
        },
        20000);

    EXPECT_TRUE(closed);
    std::string own = applicationTitle();
    // The title starts as the plain application title, then shows each step k/5 in turn.
    std::vector<std::string> expected{own, own + " 1/5", own + " 2/5", own + " 3/5", own + " 4/5", own + " 5/5"};
    EXPECT_EQ(titles, expected);
}

TEST(LNoticeWindowTest, IsCentredAndLeavesRoomForItsLines)
{
    HWND notice = showNotice(30, "%s", "a notice line that is rather longer than two hundred pixels are wide\nshort");
    ASSERT_NE(notice, nullptr);
    RECT window, client;
    GetWindowRect(notice, &window);
    GetClientRect(notice, &client);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The window centre must lie within 2 pixels of the screen centre, allowing for integer
    // halving.
    EXPECT_NEAR((window.left + window.right) / 2, screenWidth / 2, 2);
    EXPECT_NEAR((window.top + window.bottom) / 2, screenHeight / 2, 2);

    // The longer line with its margins fits the client area.
    HDC dc = GetDC(notice);
    LOGFONTA logFont;
    // The text is measured in a default LFont, the font this size check takes the notice to use.
    toLogFont(LFont(), logFont);
    HFONT font = CreateFontIndirectA(&logFont);
    HGDIOBJ old = SelectObject(dc, font);
    const char* longer = "a notice line that is rather longer than two hundred pixels are wide";
    SIZE size;
    GetTextExtentPoint32A(dc, longer, static_cast<int>(strlen(longer)), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(notice, dc);
    // The width must hold the longer line plus a margin on each side, and the height two text
    // lines plus both margins.
    EXPECT_GE(client.right, size.cx + 2 * LNoticeWindow::kMargin);
    EXPECT_GE(client.bottom, 2 * size.cy + 2 * LNoticeWindow::kMargin);
    DestroyWindow(notice);
}

TEST(LNoticeWindowTest, PendingNoticeFromAnotherThreadIsShownByTheMainWindow)
{
    MainWindow main;
    ASSERT_TRUE(main.create());
    // The poster thread has ended before any pumping, so the notice waits until this thread
    // handles the main window's messages.
    std::thread poster([] { postStatus(3, "%s", "port 23 could not be opened\n"); });
    poster.join();

    HWND notice = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (notice = findOwnedWindow(main.handle())) != nullptr; }));
    EXPECT_EQ(noticeText(notice), "port 23 could not be opened\r\n");
    DestroyWindow(notice);
}

TEST(LNoticeWindowTest, ThreadMessagesBecomeOneNotice)
{
    MainWindow main;
    ASSERT_TRUE(main.create());
    // Earlier tests' messages are cleared so that the notice holds just these two.
    clearThreadMessages();
    reportError("%s", "first problem");
    reportError("%s", "second problem");
    showThreadMessages(5);
    EXPECT_EQ(threadMessageCount(), 0);

    HWND notice = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (notice = findOwnedWindow(main.handle())) != nullptr; }));
    std::string text = noticeText(notice);
    EXPECT_NE(text.find("first problem"), std::string::npos) << text;
    EXPECT_NE(text.find("second problem"), std::string::npos) << text;
    EXPECT_LT(text.find("first problem"), text.find("second problem"));
    DestroyWindow(notice);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> lines;
};

class NoticeLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NoticeLinesTest, LineBreaksAndTabsSplitEmptyLinesVanish)
{
    LStringList lines;
    LNoticeWindow::splitLines(GetParam().text, lines);
    std::vector<std::string> got;
    for (int i = 0; i < lines.count(); ++i) got.push_back(lines.at(i).c_str());
    EXPECT_EQ(got, GetParam().lines);
}

// Line breaks as \r\n, \n or \r, and tabs, each split the text; runs of them leave no empty lines,
// and multibyte lines split the same way.
INSTANTIATE_TEST_SUITE_P(Texts, NoticeLinesTest,
                         ::testing::Values(SplitCase{"one\r\ntwo", {"one", "two"}},
                                           SplitCase{"one\n\n\r\ntwo\n", {"one", "two"}},
                                           SplitCase{"name\tvalue\rnext", {"name", "value", "next"}},
                                           SplitCase{"\r\n\t", {}}, SplitCase{"", {}},
                                           SplitCase{"ポートを開けません\n終了", {"ポートを開けません", "終了"}}));

TEST(NoticeLinesTest, NoticeWithoutLinesStillOpensAndCloses)
{
    // Count 0 and no lines at all; the window must still open and close itself within 10 s.
    HWND notice = showNotice(0, "%s", "\r\n");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(notice); }, 10000));
}

struct FontCase {
    int style;
    LONG weight;
    bool italic, underline, strikeOut;
};

class FontConversionTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontConversionTest, StyleBitsMapToTheLogicalFontAndBack)
{
    const FontCase& c = GetParam();
    LFont font;
    font.style = c.style;
    font.pointSize = 15;
    LOGFONTA logFont;
    toLogFont(font, logFont);
    // A point size of 15 gives lfHeight -15; a negative height selects the font by character
    // height.
    EXPECT_EQ(logFont.lfHeight, -15);
    EXPECT_EQ(logFont.lfWeight, c.weight);
    EXPECT_EQ(logFont.lfItalic != 0, c.italic);
    EXPECT_EQ(logFont.lfUnderline != 0, c.underline);
    EXPECT_EQ(logFont.lfStrikeOut != 0, c.strikeOut);

    LFont back;
    fromLogFont(back, logFont);
    EXPECT_EQ(back.style, c.style);
    EXPECT_EQ(back.pointSize, 15);
}

// Style 5 is kBold with kUnderline, weight 700; style 2 is kItalic at weight 400; style 15 sets
// all four bits.
INSTANTIATE_TEST_SUITE_P(Styles, FontConversionTest,
                         ::testing::Values(FontCase{0, 400, false, false, false}, FontCase{5, 700, false, true, false},
                                           FontCase{2, 400, true, false, false}, FontCase{15, 700, true, true, true}));

TEST(FontConversionTest, FaceNameTooLongForTheLogicalFontIsLeftEmpty)
{
    LFont font;
    // lfFaceName holds 32 bytes including the terminator, so a 32-byte face is left empty rather
    // than cut, while a 31-byte face fits.
    font.typeFace = "ABCDEFGHIJKLMNOPQRSTUVWXYZ789012";  // 32 bytes
    LOGFONTA logFont;
    toLogFont(font, logFont);
    EXPECT_STREQ(logFont.lfFaceName, "");
    font.typeFace = "ABCDEFGHIJKLMNOPQRSTUVWXYZ78901";  // 31 bytes
    toLogFont(font, logFont);
    EXPECT_STREQ(logFont.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ78901");
}
