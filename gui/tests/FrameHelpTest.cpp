// Help from the frame: the WinHelp request each trigger makes when the
// help file is installed, and our own page for the same topic when it is
// not. A recorder stands in for WinHelp and the browser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/FileUtilities.h"
#include "foundation/files/ModulePath.h"
#include "tests/support/TempFolder.h"
#include "gui/frame/CommandIds.h"
#include "gui/tests/FrameFixture.h"
#include "toolkit/help/HelpViewer.h"

using namespace corvane;
using namespace corvane::testing;
using corvane::testing::TempFolder;

namespace {

// One help call as the recorder saw it; a page request leaves command and data at zero, and target
// holds either the help file name or the page path.
struct Request {
    std::string what;  // "winhelp" or "page"
    std::string target;
    UINT command = 0;
    ULONG_PTR data = 0;
};

// Plugged in through setHelpSystem, so every help request the frame makes lands in requests
// instead of reaching WinHelp or a browser.
class RecordingHelp : public HelpSystem {
public:
    bool winHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) override
    {
        (void)owner;
        requests.push_back({"winhelp", helpFile, command, data});
        // Returning winHelpWorks lets a test make the WinHelp call fail, so it can see whether the
        // frame then asks for the page.
        return winHelpWorks;
    }
    bool openPage(HWND owner, const char* path) override
    {
        (void)owner;
        requests.push_back({"page", path});
        // Opening a page always reports success, so no request ever follows a page request.
        return true;
    }

    std::vector<Request> requests;
    bool winHelpWorks = true;
};

class FrameHelpTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The recorder goes in after the frame exists; every help call under test comes later,
        // from messages the test sends.
        setHelpSystem(&help);
    }
    void TearDown() override
    {
        // Both are unplugged before the base tears down the frame: help is a member and dies with
        // the fixture, and the next test must not inherit this test's help folder.
        setHelpSystem(nullptr);
        setHelpFolder(nullptr);
        FrameTest::TearDown();
    }

    // F1 while the menu item is highlighted, as Windows reports it.
    LRESULT pressF1OnMenuItem(int id)
    {
        // Zeroing the struct leaves the fields not set here, such as the mouse position and
        // context id, at zero.
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_MENUITEM;
        info.iCtrlId = id;
        info.hItemHandle = GetMenu(frame->handle());
        return SendMessageA(frame->handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    void pressF1InWindow()
    {
        // Window context with the frame itself as the item; the cases below expect this to ask for
        // topic 1000.
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.hItemHandle = frame->handle();
        SendMessageA(frame->handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    std::string shippedPage(int context)
    {
        // The page is named directly after the module directory, so context 1011 gives that
        // directory followed by help\1011.html.
        LString path;
        moduleDirectory(path, true);
        path.appendFormat("help\\%d.html", context);
        return path.c_str();
    }

    RecordingHelp help;
};

// Every menu item with its topic; 0 for the items that have none.
const std::pair<int, int> kMenuItemTopics[] = {
    {1001, 1007}, {1002, 1007}, {1003, 1005}, {1004, 0},    {1005, 1008}, {1006, 0},    {1007, 1001},
    {1008, 1001}, {1009, 1001}, {1011, 1002}, {1012, 1009}, {1013, 1003}, {1014, 1004}, {1015, 1004},
    {1016, 1004}, {1017, 1010}, {1018, 1011}, {1019, 1013}, {1020, 1012}, {1021, 0},    {1022, 1014},
    {9001, 0},    {9002, 0},    {9003, 0},    {9004, 0},
};

}  // namespace

TEST_F(FrameHelpTest, F1OnAMenuItemAsksWinHelpForItsTopicAndOnExitDoesNothing)
{
    TempFolder installed;
    installed.writeFile("Corvd.hlp", "help");
    setHelpFolder(installed.path());

    for (auto [id, topic] : kMenuItemTopics) {
        SCOPED_TRACE("item " + std::to_string(id));
        // Cleared on each pass so each item is judged only by the requests its own F1 made.
        help.requests.clear();
        pressF1OnMenuItem(id);
        // Items mapped to 0, the exit item 1004 among them, must make no request at all, not even
        // a page.
        if (topic == 0) {
            EXPECT_TRUE(help.requests.empty());
            continue;
        }
        // ASSERT rather than EXPECT ends this item before requests[0] is read from an empty
        // vector.
        ASSERT_EQ(help.requests.size(), 1u);
        EXPECT_EQ(help.requests[0].what, "winhelp");
        // The frame passes the bare file name, not the path of the folder it was installed in.
        EXPECT_EQ(help.requests[0].target, "Corvd.hlp");
        EXPECT_EQ(help.requests[0].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(help.requests[0].data, static_cast<ULONG_PTR>(topic));
    }
}

TEST_F(FrameHelpTest, CommandsAndF1ElsewhereAskForTheirTopics)
{
    TempFolder installed;
    installed.writeFile("Corvd.hlp", "help");
    setHelpFolder(installed.path());
    struct Case {
        int commandId;  // 0: F1 in the frame
        UINT winHelpCommand;
        int topic;
    };
    const Case cases[] = {
        {kHelpContentsCommand, HELP_FINDER, 1000},
        {kPortListHelpCommand, HELP_CONTEXT, 1010},
        {kConnectionListHelpCommand, HELP_CONTEXT, 1011},
        {kAccountListHelpCommand, HELP_CONTEXT, 1013},
        {0, HELP_CONTEXT, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.commandId));
        help.requests.clear();
        // A commandId of 0 selects F1 in the frame instead of a command.
        if (c.commandId) command(c.commandId);
        else pressF1InWindow();
        ASSERT_EQ(help.requests.size(), 1u);
        EXPECT_EQ(help.requests[0].command, c.winHelpCommand);
        EXPECT_EQ(help.requests[0].data, static_cast<ULONG_PTR>(c.topic));
    }
}

// Without the help file (as on current Windows) the same topics open as our
// pages, which ship beside the program.
TEST_F(FrameHelpTest, WithoutTheHelpFileTheTopicsPageOpensInstead)
{
    // No help folder is set in this test, so no help file is found and every topic must go
    // straight to its page.
    for (auto [id, topic] : kMenuItemTopics) {
        if (topic == 0) continue;
        SCOPED_TRACE("item " + std::to_string(id));
        help.requests.clear();
        pressF1OnMenuItem(id);
        ASSERT_EQ(help.requests.size(), 1u);
        EXPECT_EQ(help.requests[0].what, "page");
        // Without a help folder the page comes from beside the program, under the module
        // directory.
        EXPECT_EQ(help.requests[0].target, shippedPage(topic));
    }
    help.requests.clear();
    command(kHelpContentsCommand);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].target, shippedPage(1000));
}

// Both the help file and its page exist in the installed folder, but the recorder makes WinHelp
// report failure.
TEST_F(FrameHelpTest, WinHelpThatFailsFallsBackToThePage)
{
    TempFolder installed;
    installed.writeFile("Corvd.hlp", "help");
    installed.makeFolder("help");
    installed.writeFile("help\\1011.html", "<html></html>");
    setHelpFolder(installed.path());
    help.winHelpWorks = false;

    command(kConnectionListHelpCommand);
    // Exactly two requests, in order: WinHelp is tried first, and the page is asked for only after
    // it fails.
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].what, "winhelp");
    EXPECT_EQ(help.requests[1].what, "page");
    // Here the page is taken from the installed help folder, not from the module directory.
    EXPECT_EQ(help.requests[1].target, std::string((installed / "help\\1011.html").c_str()));
}

// Every topic of the frame and of the settings dialogs has its page, in
// Japanese (UTF-8) with a title.
TEST_F(FrameHelpTest, EveryTopicHasAShippedPage)
{
    // 1100 and 1101 are not reached by any frame trigger in these tests; they appear only in this
    // list.
    for (int topic : {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1100, 1101}) {
        SCOPED_TRACE("topic " + std::to_string(topic));
        std::string path = shippedPage(topic);
        // ASSERT stops this topic before reading a file that is missing or is not a plain file.
        ASSERT_EQ(fileKind(path.c_str()), kPlainFile) << path;
        std::string page = TempFolder::readFile(path.c_str()).c_str();
        // The checks are literal substring searches, so the meta tag must appear exactly as
        // written, with lowercase utf-8 and double quotes.
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(page.find("<title>"), std::string::npos);
    }
}
