// Corvd's main frame driven from outside, as the operator drives it: the
// close box, the exit command with clients still connected, and a server
// that was left in the task tray.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace corvane::testing;

namespace {

constexpr int kToTrayCommand = 1001;
constexpr int kRestoreFromTrayCommand = 1002;
constexpr int kExitCommand = 1004;
constexpr const char* kLogFileName = "Corvd.log";

// The frame of process `pid`, shown or not.
HWND findFrame(DWORD pid, Deadline deadline = Deadline())
{
    HWND found = nullptr;
    waitUntil(
        [&] {
            HWND window = nullptr;
            while ((window = FindWindowExA(nullptr, window, serverWindowClass, nullptr))) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == pid) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        deadline);
    return found;
}

int occurrences(const std::string& text, const std::string& wanted)
{
    int n = 0;
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + wanted.size())) ++n;
    return n;
}

std::string connectedLine(int portNo) { return "127.0.0.1 がポート " + std::to_string(portNo) + " に接続しました"; }

class MainFrameProcessTest : public ProgramTest {
protected:
    static constexpr size_t kPorts = 3;

    // Shared-terminal ports (their sessions start no program), one for each
    // client a test connects: later clients of one port would join the
    // first one's session instead of becoming connections of their own.
    // The log tells when the server has taken each client.
    ChildProcess& startServer(int portNo, const std::string& mainWin = "")
    {
        ports = {portNo};
        while (ports.size() < kPorts) ports.push_back(freeTcpPort());
        std::string config = "(com=(logFName=(Corvd.log) logF=(1)";
        if (!mainWin.empty()) config += " mainWin=" + mainWin;
        config += ") port=(";
        for (int port : ports) config += "i=(portNo=(" + std::to_string(port) + ") portType=(2))";
        config += "))";
        folder.writeConfig(config);
        return startProgram("Corvd.exe");
    }

    // n more clients, each on a port of its own and taken by the server,
    // which took `before` earlier.
    std::vector<std::unique_ptr<TcpClient>> connectClients(int n, int before = 0)
    {
        std::vector<std::unique_ptr<TcpClient>> clients;
        for (int i = 0; i < n; ++i) {
            clients.push_back(std::make_unique<TcpClient>());
            EXPECT_TRUE(clients.back()->connect(ports.at(static_cast<size_t>(before + i))));
        }
        EXPECT_TRUE(waitUntil([&] {
            std::string log = readFileBytes(folder.file(kLogFileName));
            int taken = 0;
            for (int port : ports) taken += occurrences(log, connectedLine(port));
            return taken == before + n;
        }));
        return clients;
    }

    std::vector<int> ports;

    // Still connected: nothing closes the connection within a moment.
    static bool stillConnected(TcpClient& client)
    {
        client.receiveUntilClosed(Deadline(std::chrono::milliseconds(300)));
        return !client.closedByPeer();
    }
};

}  // namespace

TEST_F(MainFrameProcessTest, CloseBoxPutsTheServerIntoTheTrayAndDisconnectsNobody)
{
    int portNo = freeTcpPort();
    ChildProcess& server = startServer(portNo);
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    auto clients = connectClients(2);

    ASSERT_TRUE(PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0));
    ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(frame); }));
    EXPECT_TRUE(server.running());
    for (auto& client : clients) EXPECT_TRUE(stillConnected(*client));
    // A new client is served as before.
    auto later = connectClients(1, 2);

    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kRestoreFromTrayCommand, 0));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(frame) != FALSE; }));
    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
}

TEST_F(MainFrameProcessTest, ExitWithClientsAsksWithTheirNumberAndNoKeepsThemAll)
{
    int portNo = freeTcpPort();
    ChildProcess& server = startServer(portNo);
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    auto clients = connectClients(3);

    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kExitCommand, 0));
    EXPECT_EQ(dismissMessageBox(server.pid(), IDNO),
              std::optional<std::string>("3 個の通信が残っていますが、終了してよろしいですか?"));
    for (auto& client : clients) EXPECT_TRUE(stillConnected(*client));
    EXPECT_TRUE(server.running());
    EXPECT_TRUE(IsWindowVisible(frame));

    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kExitCommand, 0));
    EXPECT_EQ(dismissMessageBox(server.pid(), IDYES),
              std::optional<std::string>("3 個の通信が残っていますが、終了してよろしいですか?"));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
    for (auto& client : clients) {
        client->receiveUntilClosed();
        EXPECT_TRUE(client->closedByPeer());
    }
}

// Without clients there is nothing to ask: the server ends at once (a
// question would keep it running until answered).
TEST_F(MainFrameProcessTest, ExitWithoutClientsEndsAtOnce)
{
    ChildProcess& server = startServer(freeTcpPort());
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kExitCommand, 0));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
}

TEST_F(MainFrameProcessTest, ServerLeftInTheTrayStartsInTheTray)
{
    int portNo = freeTcpPort();
    {
        ChildProcess& server = startServer(portNo);
        HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kToTrayCommand, 0));
        ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(frame); }));
        ASSERT_TRUE(postClose(frame));
        ASSERT_EQ(server.waitExit(), std::optional<DWORD>(0));
    }
    EXPECT_NE(folder.readFile("Corvd.cfg").find("(2)(0))"), std::string::npos) << folder.readFile("Corvd.cfg");

    ChildProcess& again = startProgram("Corvd.exe");
    HWND frame = findFrame(again.pid());
    ASSERT_NE(frame, nullptr);
    // Serving, but not shown.
    auto clients = connectClients(1);
    EXPECT_FALSE(IsWindowVisible(frame));

    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kRestoreFromTrayCommand, 0));
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(frame) != FALSE; }));
    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(again.waitExit(), std::optional<DWORD>(0));
}

// The settings that need no selected row open from the menu bar; each
// dialog is cancelled again and the server runs on.
TEST_F(MainFrameProcessTest, MenuCommandsOpenTheirDialogs)
{
    ChildProcess& server = startServer(freeTcpPort());
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    struct Case {
        int command;
        const char* title;
    };
    const Case cases[] = {
        {1003, "ログ ファイルの設定"}, {1007, "聴取ポートの追加"}, {1013, "保護の方針"},
        {1014, "アカウントの追加"},    {1022, "バージョン情報"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, c.command, 0));
        HWND dialog = findMessageBox(server.pid());
        ASSERT_NE(dialog, nullptr);
        char title[256] = "";
        SendMessageTimeoutA(dialog, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
        EXPECT_STREQ(title, c.title);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));
    }
    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
}
