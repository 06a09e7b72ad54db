// Corvd's main window seen from outside: what the operator sees at start
// and how the service wrapper stops the server (WM_CLOSE to the window of
// class "CorvaneD9909").

#include "tests/support/ProgramTest.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane::testing;

namespace {

constexpr const char* lockFileName = "Corvdrchk.tmp";

// Reads the window's title through SendMessageTimeoutA, giving up after 5000 ms if the target
// hangs, and returns an empty string on failure; a reported length of 1024 or more is cut to 1023
// characters, the buffer less its terminating null.
std::string textOf(HWND window)
{
    char text[1024] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &length))
        return {};
    return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check comes first so that text.size() - suffix.size() cannot wrap around when the
    // suffix is longer.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

using MainWindowTest = ProgramTest;

TEST_F(MainWindowTest, InvalidArgumentIsShownInANoticeThatCountsDown)
{
    ChildProcess& server = startProgram("Corvd.exe", "-bogus");
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);

    HWND notice = nullptr;
    // The lambda stores the owned window it finds in notice, so the loop ends with notice set.
    ASSERT_TRUE(waitUntil([&] { return (notice = findOwnedWindow(server.pid(), frame)) != nullptr; }));
    std::string text = copiedText(notice);
    EXPECT_NE(text.find("コマンドライン引数が不正です（-bogus）"), std::string::npos) << text;
    // The notice title is polled until it ends in "/5", the countdown's total.
    EXPECT_TRUE(waitUntil([&] { return endsWith(textOf(notice), "/5"); })) << textOf(notice);
    // rfind from position 0 returning 0 means the title starts with the program name and version.
    EXPECT_EQ(textOf(notice).rfind("Corvane 2.061 ", 0), 0u) << textOf(notice);

    // The notice goes with its owner.
    ASSERT_TRUE(postClose(frame));
    // Closing only the frame is enough for the process to exit with status 0 and remove the lock
    // file.
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(folder.exists(lockFileName));
}

TEST_F(MainWindowTest, CloseRequestFromOutsideEndsTheServerWithStatusZero)
{
    ChildProcess& server = startProgram("Corvd.exe");
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(textOf(frame), "Corvane 2.061");
    // The lock file exists while the server runs, and the later checks expect it gone after a
    // clean exit.
    EXPECT_TRUE(folder.exists(lockFileName));

    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(folder.exists(lockFileName));
}

TEST_F(MainWindowTest, FrameStartsAtTheDefaultPlacement)
{
    ChildProcess& server = startProgram("Corvd.exe");
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 100);
    // With no saved placement the frame opens at (100, 100), 572 by 357 pixels.
    EXPECT_EQ(rect.right - rect.left, 572);
    EXPECT_EQ(rect.bottom - rect.top, 357);
}

TEST_F(MainWindowTest, PositionSurvivesARestartThroughTheConfiguration)
{
    {
        ChildProcess& server = startProgram("Corvd.exe");
        HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(SetWindowPos(frame, nullptr, 150, 120, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_TRUE(postClose(frame));
        ASSERT_EQ(server.waitExit(), std::optional<DWORD>(0));
    }
    // The saved placement holds left, top, width and height in the order passed to SetWindowPos.
    EXPECT_NE(folder.readFile("Corvd.cfg").find("mainWin=(((150)(120)(600)(400))(0)(1))"), std::string::npos)
        << folder.readFile("Corvd.cfg");

    // The second run takes its frame placement from the configuration the first run wrote.
    ChildProcess& again = startProgram("Corvd.exe");
    HWND frame = findTopLevelWindow(serverWindowClass, again.pid());
    ASSERT_NE(frame, nullptr);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 400);
}
