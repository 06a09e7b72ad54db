// The operator's view of a running Corvd.exe with real clients: the port,
// connection and account lists and the communication windows, read and
// driven from outside the way the operator's clicks would.

#include "tests/support/ProgramTest.h"
#include "tests/support/RemoteControls.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;

constexpr int kExitCommand = 1004;
constexpr int kEditPortCommand = 1008;
constexpr int kDeletePortsCommand = 1009;
constexpr int kCommMethodCommand = 1011;
constexpr int kForceDisconnectCommand = 1012;
constexpr int kEditAccountCommand = 1015;
constexpr int kDeleteAccountsCommand = 1016;
constexpr int kOpenCommWindowCommand = 1020;
constexpr const char* kPortListTitle = "聴取ポート一覧";
constexpr const char* kConnectionListTitle = "通信一覧";
constexpr const char* kAccountListTitle = "アカウント一覧";
constexpr const char* kDisconnectQuestion = "切断します。よろしいですか?";
constexpr const char* kEditPortTitle = "聴取ポートの編集";
constexpr const char* kEditAccountTitle = "アカウントの編集";
constexpr const char* kShellMethodTitle = "通信方法 (シェル プログラム)";
// "abc" as the server stores it.
constexpr const char* kPasswordDigest = "114110144615637114";
const std::string kPrompt = ">";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class ListWindowsProcessTest : public ProgramTest {
protected:
    void startServer(const std::string& config)
    {
        folder.writeConfig(config);
        server = &startProgram("Corvd.exe");
        frame = findTopLevelWindow(serverWindowClass, server->pid());
        ASSERT_NE(frame, nullptr);
    }

    // A shell port on a fresh port number, with extra port keys.
    std::string shellConfig(const std::string& portKeys, const std::string& comKeys = "policyLocal=(2)")
    {
        portNo = freeTcpPort();
        return "(com=(" + comKeys + " accounts=(i=(name=(alice) password=(" + kPasswordDigest +
               ") homeDir=(C:\\)))) port=(i=(portNo=(" + std::to_string(portNo) + ") " + portKeys + ")))";
    }

    // The list view of the MDI child with that title.
    HWND list(const char* title)
    {
        HWND child = nullptr;
        waitUntil([&] { return (child = findMdiChild(frame, title)) != nullptr; });
        return child ? findChildOfClass(child, "SysListView32") : nullptr;
    }

    void activate(HWND child)
    {
        SendMessageA(FindWindowExA(frame, nullptr, "MDICLIENT", nullptr), WM_MDIACTIVATE,
                     reinterpret_cast<WPARAM>(child), 0);
    }

    // Selects rows of a list, makes its window the active one and sends
    // the command as its menu item would; answering a question is left to
    // the caller.
    void commandOnRows(HWND listView, const std::vector<int>& rows, int command)
    {
        ASSERT_TRUE(tryCommandOnRows(listView, rows, command));
    }
    // False when a row has gone meanwhile.
    bool tryCommandOnRows(HWND listView, const std::vector<int>& rows, int command)
    {
        activate(GetParent(listView));
        if (!selectListRows(listView, rows)) return false;
        return PostMessageA(frame, WM_COMMAND, command, 0) != FALSE;
    }

    // The communication window of the client on our port.
    HWND commWindow(Deadline deadline = Deadline(30s))
    {
        std::string title = "127.0.0.1 - " + std::to_string(portNo) + " - cmd.exe";
        HWND child = nullptr;
        waitUntil([&] { return (child = findMdiChild(frame, title.c_str())) != nullptr; }, deadline);
        return child;
    }

    std::unique_ptr<TcpClient> shellClient(bool login = false)
    {
        auto client = std::make_unique<TcpClient>();
        EXPECT_TRUE(client->connect(portNo));
        if (login) {
            client->receiveUntil("login: ");
            client->send("alice\r\n");
            client->receiveUntil("password: ");
            client->send("abc\r\n");
        }
        std::string got = client->receiveUntil(kPrompt, Deadline(60s));
        EXPECT_NE(got.find(kPrompt), std::string::npos) << got;
        return client;
    }

    // Ends the server as the operator does, answering its question about
    // clients still connected.
    void exitServer(bool clientsLeft)
    {
        PostMessageA(frame, WM_COMMAND, kExitCommand, 0);
        if (clientsLeft) dismissMessageBox(server->pid(), IDYES);
        EXPECT_EQ(server->waitExit(Deadline(60s)), std::optional<DWORD>(0));
    }

    void checkStreams(int flagStdin, int flagStdout, COLORREF firstColour);

    // The row whose first cell is `text`; -1 when there is none.
    static int rowOf(HWND listView, const std::string& text)
    {
        for (int row = 0; row < listRowCount(listView); ++row) {
            if (listCell(listView, row, 0) == text) return row;
        }
        return -1;
    }

    std::string log() { return folder.readFile("Corvd.log"); }

    ChildProcess* server = nullptr;
    HWND frame = nullptr;
    int portNo = 0;
};

}  // namespace

TEST_F(ListWindowsProcessTest, ConnectionListShowsTheClientWithLiveCountsAndDisconnectsIt)
{
    startServer(shellConfig("openWindowF=(0)", "policyLocal=(1)"));
    auto client = shellClient(true);
    HWND connections = list(kConnectionListTitle);
    ASSERT_NE(connections, nullptr);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(connections) == 1; }));

    client->send("echo one\r\n");
    client->receiveUntil(kPrompt, Deadline(20s));
    int sentBefore = 0;
    ASSERT_TRUE(waitUntil([&] {
        auto row = listRows(connections, 5)[0];
        sentBefore = std::atoi(row[3].c_str());
        return row[0] == std::to_string(portNo) && row[1] == "127.0.0.1" && row[2] == "alice" && sentBefore > 0 &&
               std::atoi(row[4].c_str()) > 0;
    })) << listCell(connections, 0, 3);
    // The counts follow the traffic.
    client->send("echo two\r\n");
    client->receiveUntil(kPrompt, Deadline(20s));
    EXPECT_TRUE(waitUntil([&] { return std::atoi(listCell(connections, 0, 3).c_str()) > sentBefore; }));

    commandOnRows(connections, {0}, kForceDisconnectCommand);
    EXPECT_EQ(dismissMessageBox(server->pid(), IDYES), std::optional<std::string>(kDisconnectQuestion));
    client->receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(client->closedByPeer());
    EXPECT_TRUE(waitUntil([&] { return listRowCount(connections) == 0; }));
    exitServer(false);
}

TEST_F(ListWindowsProcessTest, PortListShowsEachKindAndAsksBeforeDeleting)
{
    int shellPort = freeTcpPort();
    int stoppedPort = shellPort + 1;
    int terminalPort = freeTcpPort();
    startServer("(com=() port=(i=(portNo=(" + std::to_string(shellPort) + ")) i=(portNo=(" +
                std::to_string(stoppedPort) + ") stopF=(1)) i=(portNo=(" + std::to_string(terminalPort) +
                ") portType=(2))))");
    HWND ports = list(kPortListTitle);
    ASSERT_NE(ports, nullptr);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(ports) == 3; }));
    auto rows = listRows(ports, 5);
    EXPECT_EQ(rows[0][0], std::to_string(shellPort));
    EXPECT_EQ(rows[0][1], "聴取中");
    EXPECT_EQ(rows[0][2], "cmd.exe");
    // An empty initial directory shows the server's own folder.
    EXPECT_EQ(rows[0][3], windowsPath(folder.path()));
    EXPECT_EQ(rows[1][1], "停止");
    EXPECT_EQ(rows[2][2], "(terminal)");
    EXPECT_EQ(rows[2][3], "-");

    commandOnRows(ports, {1, 2}, kDeletePortsCommand);
    EXPECT_EQ(dismissMessageBox(server->pid(), IDNO),
              std::optional<std::string>("選択されている 2 個のポートを削除します。よろしいですか?"));
    commandOnRows(ports, {2}, kDeletePortsCommand);
    EXPECT_EQ(
        dismissMessageBox(server->pid(), IDYES),
        std::optional<std::string>("ポート " + std::to_string(terminalPort) + " 番を削除します。よろしいですか?"));
    EXPECT_TRUE(waitUntil([&] { return listRowCount(ports) == 2; }));
    EXPECT_EQ(listCell(ports, 1, 0), std::to_string(stoppedPort));
    exitServer(false);
}

TEST_F(ListWindowsProcessTest, AccountListIsFilledAtStartAndFollowsTheConfigurationMode)
{
    startServer(shellConfig("openWindowF=(0)", "policyLocal=(1)"));
    HWND accounts = list(kAccountListTitle);
    ASSERT_NE(accounts, nullptr);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(accounts) == 1; }));
    EXPECT_EQ(listCell(accounts, 0, 0), "alice");
    EXPECT_EQ(listCell(accounts, 0, 1), "C:\\");

    auto client = shellClient(true);
    client->send("!");
    client->receiveUntil("\r\n> ", Deadline(10s));
    client->send("dir Z:\\tmp\r\n");
    client->receiveUntil("\r\n> ", Deadline(10s));
    EXPECT_TRUE(waitUntil([&] { return listCell(accounts, 0, 1) == "Z:\\tmp"; })) << listCell(accounts, 0, 1);
    client->send("end\r\n");
    exitServer(true);
}

TEST_F(ListWindowsProcessTest, ColumnWidthsAndPlacementsSurviveARestart)
{
    startServer("(com=() port=(i=(portNo=(" + std::to_string(freeTcpPort()) + ") stopF=(1))))");
    HWND connections = list(kConnectionListTitle);
    HWND accounts = list(kAccountListTitle);
    ASSERT_NE(connections, nullptr);
    ASSERT_NE(accounts, nullptr);
    const int widths[] = {41, 52, 63, 74, 85};
    for (int i = 0; i < 5; ++i) SendMessageA(connections, LVM_SETCOLUMNWIDTH, i, widths[i]);
    SendMessageA(accounts, LVM_SETCOLUMNWIDTH, 2, 99);
    SetWindowPos(GetParent(connections), nullptr, 17, 23, 333, 144, SWP_NOZORDER);
    exitServer(false);

    server = &startProgram("Corvd.exe");
    frame = findTopLevelWindow(serverWindowClass, server->pid());
    ASSERT_NE(frame, nullptr);
    connections = list(kConnectionListTitle);
    accounts = list(kAccountListTitle);
    ASSERT_NE(connections, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessageA(connections, LVM_GETCOLUMNWIDTH, i, 0), widths[i]) << i;
    EXPECT_EQ(SendMessageA(accounts, LVM_GETCOLUMNWIDTH, 2, 0), 99);
    RECT rect;
    GetWindowRect(GetParent(connections), &rect);
    MapWindowPoints(nullptr, FindWindowExA(frame, nullptr, "MDICLIENT", nullptr), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 17);
    EXPECT_EQ(rect.top, 23);
    EXPECT_EQ(rect.right - rect.left, 333);
    EXPECT_EQ(rect.bottom - rect.top, 144);
    exitServer(false);
}

// Each stream in its own colour, or not at all when its flag is off; one
// server (and folder) per case.
void ListWindowsProcessTest::checkStreams(int flagStdin, int flagStdout, COLORREF firstColour)
{
    startServer(shellConfig("flagStdin=(" + std::to_string(flagStdin) + ") flagStdout=(" + std::to_string(flagStdout) +
                            ") flagStderr=(0) fontStdin=(color=(255)) fontStdout=(color=(16711680))"));
    auto client = shellClient();
    HWND window = commWindow();
    ASSERT_NE(window, nullptr);
    HWND text = findChildOfClass(window, "RICHEDIT");
    ASSERT_NE(text, nullptr);
    client->send("echo zq7\r\n");
    client->receiveUntil("zq7", Deadline(20s));
    client->receiveUntil(kPrompt, Deadline(20s));
    // The input line shows as typed; the output has the prompt's ">".
    EXPECT_TRUE(waitUntil([&] { return controlText(text).find("zq7") != std::string::npos; }));
    bool outputShown = flagStdout == 1;
    EXPECT_TRUE(waitUntil([&] { return (controlText(text).find('>') != std::string::npos) == outputShown; }))
        << controlText(text);
    EXPECT_EQ(controlText(text).find("echo zq7") != std::string::npos, flagStdin == 1) << controlText(text);
    EXPECT_EQ(richEditColorAt(text, 0), firstColour);
    client.reset();
    exitServer(true);
}

TEST_F(ListWindowsProcessTest, CommunicationWindowShowsInputInItsColourAndNoOutputWhenItsFlagIsOff)
{
    checkStreams(1, 0, kRed);
}

TEST_F(ListWindowsProcessTest, CommunicationWindowShowsOutputInItsColourAndNoInputWhenItsFlagIsOff)
{
    checkStreams(0, 1, kBlue);
}

TEST_F(ListWindowsProcessTest, HexadecimalDisplayBreaksTheLineAfterLineFeed)
{
    startServer(shellConfig("binaryDspF=(1) flagStdout=(0) flagStderr=(0)"));
    auto client = shellClient();
    HWND window = commWindow();
    ASSERT_NE(window, nullptr);
    HWND text = findChildOfClass(window, "RICHEDIT");
    client->send("A\r\n");
    EXPECT_TRUE(waitUntil([&] {
        std::string shown = controlText(text);
        size_t at = shown.find("41 0D 0A");
        return at != std::string::npos && at + 8 < shown.size() && (shown[at + 8] == '\r' || shown[at + 8] == '\n');
    })) << controlText(text);
    client.reset();
    exitServer(true);
}

TEST_F(ListWindowsProcessTest, ReopeningAClosedCommunicationWindowGivesANewEmptyOne)
{
    startServer(shellConfig(""));
    auto client = shellClient();
    HWND window = commWindow();
    ASSERT_NE(window, nullptr);
    client->send("echo first\r\n");
    client->receiveUntil(kPrompt, Deadline(20s));
    ASSERT_TRUE(waitUntil(
        [&] { return controlText(findChildOfClass(window, "RICHEDIT")).find("first") != std::string::npos; }));

    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(window); }));
    // What the session shows meanwhile is dropped without a word.
    client->send("echo second\r\n");
    client->receiveUntil(kPrompt, Deadline(20s));

    HWND connections = list(kConnectionListTitle);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(connections) == 1; }));
    commandOnRows(connections, {0}, kOpenCommWindowCommand);
    HWND again = commWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, window);
    std::string shown = controlText(findChildOfClass(again, "RICHEDIT"));
    EXPECT_EQ(shown.find("first"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("second"), std::string::npos) << shown;

    // Ending the connection closes its window.
    client->send("exit\r\n");
    client->receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(again); }, Deadline(20s)));
    exitServer(false);
}

// Twenty clients type and read at once while the operator opens, closes
// and reopens their windows and disconnects some: nobody hangs, and every
// client left alone gets every answer.
TEST_F(ListWindowsProcessTest, TwentyBusyClientsWhileTheOperatorWorksTheWindows)
{
    constexpr int kClients = 20;
    constexpr int kDisconnected = 3;
    startServer(shellConfig(""));
    HWND connections = list(kConnectionListTitle);
    ASSERT_NE(connections, nullptr);

    std::atomic<bool> typing{true};
    std::atomic<int> ready{0};
    std::vector<int> answered(kClients, 0);
    std::vector<int> cutOff(kClients, 0);
    std::vector<int> missed(kClients, 0);
    // They stay connected after the typing, until the server ends.
    std::vector<std::unique_ptr<TcpClient>> clients(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            auto& client = clients[i];
            client = std::make_unique<TcpClient>();
            // Operators' clients arrive one after another, not in one burst
            // of twenty relays starting at once.
            std::this_thread::sleep_for(i * 250ms);
            if (!client->connect(portNo) ||
                client->receiveUntil(kPrompt, Deadline(140s)).find(kPrompt) == std::string::npos) {
                ++missed[i];
                return;
            }
            ++ready;
            for (int n = 0; typing; ++n) {
                std::string word = "w" + std::to_string(i) + "x" + std::to_string(n);
                if (!client->send("echo " + word + "\r\n")) break;
                std::string got = client->receiveUntil(word, Deadline(60s));
                got += client->receiveUntil(kPrompt, Deadline(60s));
                if (client->closedByPeer()) {
                    cutOff[i] = 1;
                    return;
                }
                if (got.find(word) == std::string::npos) {
                    ++missed[i];
                    return;
                }
                ++answered[i];
                // A quick typist, not a flood.
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    bool allReady =
        waitUntil([&] { return ready == kClients && listRowCount(connections) == kClients; }, Deadline(150s));
    EXPECT_TRUE(allReady) << ready << " clients ready";

    // About a minute of work (tests/LongTests.cmake gives the test time).
    auto until = std::chrono::steady_clock::now() + (allReady ? 50s : 0s);
    std::string title = "127.0.0.1 - " + std::to_string(portNo) + " - cmd.exe";
    int questions = 0;
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
        int rows = listRowCount(connections);
        if (rows == 0) break;
        int row = round % rows;
        if (round % 6 == 3 && questions < kDisconnected) {
            // Rows come and go meanwhile: a row that went is passed over.
            if (!tryCommandOnRows(connections, {row}, kForceDisconnectCommand)) continue;
            ASSERT_TRUE(dismissMessageBox(server->pid(), IDYES).has_value());
            ++questions;
        } else {
            tryCommandOnRows(connections, {row}, kOpenCommWindowCommand);
            // Every other round a window goes again.
            if (round % 2 == 1) {
                if (HWND window = findMdiChild(frame, title.c_str())) PostMessageA(window, WM_CLOSE, 0, 0);
            }
        }
        std::this_thread::sleep_for(300ms);
    }
    typing = false;
    for (auto& thread : threads) thread.join();

    // A disconnect applies to the active communication window when there
    // is one, so which client each question cut is not known; the count is.
    int cut = 0;
    for (int i = 0; i < kClients; ++i) {
        cut += cutOff[i];
        EXPECT_EQ(missed[i], 0) << "client " << i;
        if (!cutOff[i]) {
            EXPECT_GT(answered[i], 0) << "client " << i;
        }
    }
    if (allReady) {
        EXPECT_EQ(questions, kDisconnected);
        EXPECT_GE(cut, 1);
        EXPECT_LE(cut, questions);
    }
    EXPECT_TRUE(waitUntil([&] { return listRowCount(connections) == kClients - cut; }, Deadline(60s)));
    exitServer(true);
}

namespace {

// Presses a dialog's button and waits for the dialog to go.
bool pressAndWait(HWND dialog, int button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return waitUntil([dialog] { return !IsWindow(dialog); });
}

std::string itemText(HWND dialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

// The row commands act on the row the operator selected, not on the first
// one: each dialog opens with the selected port's, account's or
// connection's values, and what is changed there lands where it belongs.
TEST_F(ListWindowsProcessTest, RowCommandsOpenTheDialogOfTheSelectedRow)
{
    const int stoppedPort = freeTcpPort();
    startServer("(com=(policyLocal=(2) accounts=(i=(name=(alice) password=(" + std::string(kPasswordDigest) +
                ")) i=(name=(bob) password=(" + kPasswordDigest + ")))) port=(i=(portNo=(" +
                std::to_string(portNo = freeTcpPort()) + ") exitCmd=(bye7)) i=(portNo=(" + std::to_string(stoppedPort) +
                ") stopF=(1))))");
    HWND ports = list(kPortListTitle);
    HWND accounts = list(kAccountListTitle);
    HWND connections = list(kConnectionListTitle);
    ASSERT_TRUE(ports && accounts && connections);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(ports) == 2 && listRowCount(accounts) == 2; }));

    // The second port: its number comes up, and the new one is opened at
    // its row.
    const int row = rowOf(ports, std::to_string(stoppedPort));
    ASSERT_GE(row, 0);
    commandOnRows(ports, {row}, kEditPortCommand);
    HWND dialog = findDialog(server->pid(), kEditPortTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, 3001), std::to_string(stoppedPort));
    const int movedPort = freeTcpPort();
    SetDlgItemTextA(dialog, 3001, std::to_string(movedPort).c_str());
    SendDlgItemMessageA(dialog, 3500, BM_SETCHECK, BST_UNCHECKED, 0);
    ASSERT_TRUE(pressAndWait(dialog, IDOK));
    EXPECT_TRUE(waitUntil([&] { return listCell(ports, row, 0) == std::to_string(movedPort); }));
    EXPECT_TRUE(waitForPort(movedPort, Deadline(20s)));
    EXPECT_EQ(rowOf(ports, std::to_string(stoppedPort)), -1);

    // The second account: its name comes up, and its new home folder is
    // shown in its row.
    const int bob = rowOf(accounts, "bob");
    ASSERT_GE(bob, 0);
    commandOnRows(accounts, {bob}, kEditAccountCommand);
    dialog = findDialog(server->pid(), kEditAccountTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, 3001), "bob");
    SetDlgItemTextA(dialog, 3004, "C:\\bobs");
    ASSERT_TRUE(pressAndWait(dialog, IDOK));
    EXPECT_TRUE(waitUntil([&] { return listCell(accounts, rowOf(accounts, "bob"), 1) == "C:\\bobs"; }));

    // The live connection: its session's method, which it copied from the
    // first port.
    auto client = shellClient(true);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(connections) == 1; }));
    commandOnRows(connections, {0}, kCommMethodCommand);
    dialog = findDialog(server->pid(), kShellMethodTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, 3000), "bye7");
    ASSERT_TRUE(pressAndWait(dialog, IDCANCEL));

    client.reset();
    ASSERT_TRUE(waitUntil([&] { return listRowCount(connections) == 0; }));
    exitServer(false);
    const std::string saved = folder.readFile("Corvd.cfg");
    EXPECT_NE(saved.find("portNo=(" + std::to_string(movedPort) + ")"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("portNo=(" + std::to_string(stoppedPort) + ")"), std::string::npos) << saved;
    EXPECT_NE(saved.find("bobs"), std::string::npos) << saved;
}

// The port and the account of a live session are deleted under it: the
// session goes on with what it had, ends cleanly when its client leaves,
// and nobody new gets in; the log tells the operator each step.
TEST_F(ListWindowsProcessTest, DeletingThePortAndAccountOfALiveSessionLetsItFinish)
{
    startServer("(com=(policyLocal=(2) logF=(1) logFName=(Corvd.log) accounts=(i=(name=(alice) password=(" +
                std::string(kPasswordDigest) + ") homeDir=(C:\\)))) port=(i=(portNo=(" +
                std::to_string(portNo = freeTcpPort()) + "))))");
    HWND ports = list(kPortListTitle);
    HWND accounts = list(kAccountListTitle);
    HWND connections = list(kConnectionListTitle);
    ASSERT_TRUE(ports && accounts && connections);
    auto client = shellClient(true);
    ASSERT_TRUE(waitUntil([&] { return listRowCount(connections) == 1; }));

    commandOnRows(ports, {0}, kDeletePortsCommand);
    EXPECT_TRUE(dismissMessageBox(server->pid(), IDYES).has_value());
    ASSERT_TRUE(waitUntil([&] { return listRowCount(ports) == 0; }));
    commandOnRows(accounts, {0}, kDeleteAccountsCommand);
    EXPECT_TRUE(dismissMessageBox(server->pid(), IDYES).has_value());
    ASSERT_TRUE(waitUntil([&] { return listRowCount(accounts) == 0; }));

    // The session still serves its client.
    client->send("echo still7here\r\n");
    std::string got = client->receiveUntil("still7here\r\n", Deadline(20s));
    EXPECT_NE(got.find("still7here\r\n"), std::string::npos) << got;
    EXPECT_EQ(listRowCount(connections), 1);
    // Nobody new: the port is closed.
    TcpClient late;
    EXPECT_FALSE(late.connect(portNo, Deadline(2s)));

    client->send("exit\r\n");
    client->receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(client->closedByPeer());
    EXPECT_TRUE(waitUntil([&] { return listRowCount(connections) == 0; }));
    exitServer(false);

    const std::string port = std::to_string(portNo);
    const std::string written = log();
    const size_t closed = written.find("聴取ポート " + port + " 番を閉じました");
    const size_t left = written.find("127.0.0.1 がポート " + port + " から切断しました");
    ASSERT_NE(closed, std::string::npos) << written;
    ASSERT_NE(left, std::string::npos) << written;
    EXPECT_LT(closed, left) << written;
    const std::string saved = folder.readFile("Corvd.cfg");
    EXPECT_EQ(saved.find("alice"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("portNo=(" + port + ")"), std::string::npos) << saved;
}
