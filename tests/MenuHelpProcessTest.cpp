// F1 in Corvd's open menu, pressed as the operator presses it. Without the
// WinHelp file the topic's page opens; the test names the viewer through
// CORVANE_HELP_VIEWER, a script that writes down each page it is given.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane::testing;

namespace {

constexpr const char* kViewerVariable = "CORVANE_HELP_VIEWER";

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::string line = text.substr(begin, end - begin);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// A visible menu of process pid (the popup of the open menu).
bool menuOpen(DWORD pid)
{
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "#32768", nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == pid && IsWindowVisible(window)) return true;
    }
    return false;
}

class MenuHelpProcessTest : public ProgramTest {
protected:
    void SetUp() override
    {
        // The pages of the topics the test asks for, as the build ships them.
        CreateDirectoryA(folder.file("help").c_str(), nullptr);
        for (const char* page : {"help\\1005.html", "help\\1008.html"})
            folder.writeFile(page, readFileBytes(builtProgram(page)));
        folder.writeFile("viewer.cmd", "@echo %~1>>\"" + folder.file("opened.txt") + "\"\r\n");
        SetEnvironmentVariableA(kViewerVariable, folder.file("viewer.cmd").c_str());
    }
    void TearDown() override { SetEnvironmentVariableA(kViewerVariable, nullptr); }

    std::vector<std::string> opened() { return linesOf(folder.readFile("opened.txt")); }

    static void press(HWND frame, int key)
    {
        PostMessageA(frame, WM_KEYDOWN, key, 0);
        PostMessageA(frame, WM_KEYUP, key, 0);
    }
};

}  // namespace

// The File menu opens on its first item, the log-file settings (topic
// 1005). Up from there wraps to the exit item, which has no topic; two more
// steps up reach the service installation (topic 1008).
TEST_F(MenuHelpProcessTest, F1OnAMenuItemOpensItsTopicAndOnExitNothing)
{
    ChildProcess& server = startProgram("Corvd.exe");
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(folder.exists("Corvd.hlp"));

    ASSERT_TRUE(PostMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f'));
    ASSERT_TRUE(waitUntil([&] { return menuOpen(server.pid()); }));
    press(frame, VK_F1);
    ASSERT_TRUE(waitUntil([&] { return opened().size() == 1; }));
    EXPECT_EQ(opened()[0], folder.file("help\\1005.html"));

    press(frame, VK_UP);
    press(frame, VK_F1);
    press(frame, VK_UP);
    press(frame, VK_UP);
    press(frame, VK_F1);
    ASSERT_TRUE(waitUntil([&] { return opened().size() >= 2; }));
    std::vector<std::string> expected = {folder.file("help\\1005.html"), folder.file("help\\1008.html")};
    EXPECT_EQ(opened(), expected);

    press(frame, VK_ESCAPE);
    press(frame, VK_ESCAPE);
    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
}
