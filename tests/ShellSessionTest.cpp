// A telnet client working in cmd.exe through the real Corvd.exe and
// CorvdCon.exe: log in, run commands, edit lines, recall history, leave.

#include "tests/support/RemoteControls.h"
#include "tests/support/ShellServerTest.h"
#include "tests/support/WindowProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tlhelp32.h>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;

const std::string kLoginPrompt = "login: ";
const std::string kPasswordPrompt = "password: ";

std::string disconnectedLine(int portNo)
{
    char text[100];
    snprintf(text, sizeof text, "127.0.0.1 がポート %d から切断しました", portNo);
    return text;
}

class ShellSessionTest : public ShellServerTest {
protected:
    std::string log() { return folder.readFile("Corvd.log"); }

    // Logs in as alice and opens the account configuration mode with the
    // session's first byte.
    void enterConfigurationMode()
    {
        client.receiveUntil(kLoginPrompt);
        client.send("alice\r\n");
        client.receiveUntil(kPasswordPrompt);
        client.send("abc\r\n");
        waitForShell();
        client.send("!");
        intro = client.receiveUntil("\r\n> ", Deadline(10s));
    }
    std::string intro;
};

}  // namespace

TEST_F(ShellSessionTest, LoggedInUserRunsCommandsAndLeavesWithExit)
{
    startServer("", "policyLocal=(1) logCommandsF=(1)");
    client.receiveUntil(kLoginPrompt);
    client.send("alice\r\n");
    client.receiveUntil(kPasswordPrompt);
    client.send("abc\r\n");
    std::string banner = waitForShell();
    EXPECT_NE(banner.find("login succeed as '"), std::string::npos) << banner;

    std::string echoed = run("echo hello-%s-there\r\n");
    EXPECT_NE(echoed.find("hello-%s-there"), std::string::npos) << echoed;

    client.send("dir /b\r\n");
    std::string listing = client.receiveUntil("Corvd.exe", Deadline(20s));
    EXPECT_NE(listing.find("Corvd.exe"), std::string::npos) << listing;
    client.receiveUntil(kPrompt, Deadline(20s));

    client.send("exit\r\n");
    client.receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(client.closedByPeer());
    ASSERT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo)));
    // Commands are logged as typed: "%s" is no format.
    EXPECT_NE(log().find("> echo hello-%s-there"), std::string::npos) << log();
    EXPECT_NE(log().find("> dir /b"), std::string::npos);
}

TEST_F(ShellSessionTest, BackspacesAndCrNulReachTheShellApplied)
{
    startServer("lineModeF=(1) echoF=(0)");
    waitForShell();
    // The backspace removes the x before the shell sees the line; CR NUL
    // ends it like CR LF.
    std::string out = run(std::string("echo abx\bc\r\0", 12));
    EXPECT_NE(out.find("abc"), std::string::npos) << out;
    EXPECT_EQ(out.find("abx"), std::string::npos) << out;
}

TEST_F(ShellSessionTest, LineModeSendsNothingUntilTheLineEnds)
{
    startServer("lineModeF=(1) echoF=(0) logCommandsF=(0)", "policyLocal=(2) logCommandsF=(1)");
    waitForShell();
    client.send("echo par");
    // Nothing reached the shell yet: no command was logged and nothing came.
    EXPECT_EQ(client.receiveUntil("par", Deadline(1500ms)), "");
    client.send("tial\r\n");
    std::string out = client.receiveUntil("partial", Deadline(20s));
    EXPECT_NE(out.find("partial"), std::string::npos) << out;
}

TEST_F(ShellSessionTest, EchoInCharacterModeReturnsEachKeyAtOnce)
{
    startServer("lineModeF=(0) echoF=(1)");
    waitForShell();
    client.send("e");
    EXPECT_EQ(client.receiveUntil("e", Deadline(5s)), "e");
    client.send("c");
    EXPECT_EQ(client.receiveUntil("c", Deadline(5s)), "c");
    std::string out = run("ho done\r\n");
    EXPECT_NE(out.find("done"), std::string::npos) << out;
}

TEST_F(ShellSessionTest, PreviousAndNextLineRecallHistory)
{
    startServer("lineModeF=(1) echoF=(1)");
    waitForShell();
    run("echo first\r\n");
    run("echo second\r\n");
    // Up twice: the second-newest line; down once right after: the same again.
    client.send("\x1b[A");
    EXPECT_NE(client.receiveUntil("echo second", Deadline(5s)).find("echo second"), std::string::npos);
    client.send("\x1b[A");
    EXPECT_NE(client.receiveUntil("echo first", Deadline(5s)).find("echo first"), std::string::npos);
    client.send("\x1b[B");
    EXPECT_NE(client.receiveUntil("echo first", Deadline(5s)).find("echo first"), std::string::npos);
    std::string out = run("\r\n");
    EXPECT_NE(out.find("first"), std::string::npos) << out;
}

TEST_F(ShellSessionTest, ConfigurationModeOpensOnlyAsTheFirstByte)
{
    startServer("", "policyLocal=(1)");
    enterConfigurationMode();
    EXPECT_NE(intro.find("Configuration mode for account 'alice'"), std::string::npos) << intro;
    client.send("dir C:\\\r\n");
    EXPECT_NE(client.receiveUntil("\r\n> ", Deadline(10s)).find("changed home directory to 'C:\\'."),
              std::string::npos);
    client.send("end\r\n");
    waitForShell();  // the shell got "\r\n" and shows a fresh prompt
    // Later the same byte is ordinary input.
    std::string out = run("echo !bang\r\n");
    EXPECT_NE(out.find("!bang"), std::string::npos) << out;
    EXPECT_EQ(out.find("Configuration mode"), std::string::npos);
}

TEST_F(ShellSessionTest, ClosingTheServerDisconnectsTheSession)
{
    startServer("");
    waitForShell();
    HWND frame = findTopLevelWindow(serverWindowClass, server->pid());
    ASSERT_NE(frame, nullptr);
    postClose(frame);
    client.receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(server->waitExit(Deadline(30s)), std::optional<DWORD>(0));
}

TEST_F(ShellSessionTest, ShellStaysWhenTheClientLeavesWithContWoClient)
{
    startServer("contWoClient=(1)");
    waitForShell();
    client.close();
    // The session goes on without its client: no disconnect line for a while.
    EXPECT_FALSE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo), Deadline(3s)));
    HWND frame = findTopLevelWindow(serverWindowClass, server->pid());
    ASSERT_NE(frame, nullptr);
    postClose(frame);  // the operator's close still ends it
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo), Deadline(30s)));
}

namespace {

// The process id of a running child of parent with that program name, 0
// when there is none.
DWORD childOf(DWORD parent, const char* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        if (parent != 0 && entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, exeName) == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

// The relay the server started.
DWORD relayOf(DWORD serverPid) { return childOf(serverPid, "CorvdCon.exe"); }

}  // namespace

TEST_F(ShellSessionTest, CtrlCStopsALongProgramAndTheNextCommandRuns)
{
    // The port's default ctrlBreakCode is 0x03: a Ctrl+Break, which Wine
    // cannot deliver; it must stop the program all the same. Linux telnet
    // sends Ctrl+C as IAC IP and asks with IAC DO TIMING-MARK to hear when
    // it has been dealt with.
    using namespace std::string_literals;
    struct {
        const char* name;
        std::string interrupt;
        std::string reply;
    } rows[] = {
        {"0x03", "\x03", ""},
        {"IAC IP", "\xFF\xF4\xFF\xFD\x06"s, "\xFF\xFB\x06"s},
    };
    startServer("");
    waitForShell();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        client.send("ping -n 30 127.0.0.1\r\n");
        // The program is running once it is there (its output may be held
        // back until it ends).
        auto ping = [&] { return childOf(childOf(relayOf(server->pid()), "cmd.exe"), "ping.exe"); };
        ASSERT_TRUE(waitUntil([&] { return ping() != 0; }, Deadline(20s)));
        client.send(row.interrupt);
        // Far less than the 30 s the program would take.
        std::string stopped = client.receiveUntil(kPrompt, Deadline(10s));
        ASSERT_NE(stopped.find(kPrompt), std::string::npos) << stopped;
        if (!row.reply.empty()) {
            // The timing mark is answered once the interrupt has been passed
            // on, before or after the prompt.
            if (stopped.find(row.reply) == std::string::npos) stopped += client.receiveUntil(row.reply, Deadline(10s));
            EXPECT_NE(stopped.find(row.reply), std::string::npos) << stopped;
        }
        std::string out = run("echo after-ping\r\n");
        EXPECT_NE(out.find("after-ping"), std::string::npos) << out;
    }
}

TEST_F(ShellSessionTest, AFolderWithBlanksAndJapaneseIsTheInitialDirectory)
{
    const std::string name = "作業 フォルダ表";  // 表 ends in the byte 0x5C
    ASSERT_TRUE(CreateDirectoryA(folder.file(name).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    startServer("initDir=(" + windowsPath(folder.file(name)) + ")");
    std::string banner = waitForShell();
    EXPECT_EQ(banner.find("no initial directory"), std::string::npos) << banner;
    std::string out = run("cd\r\n");
    EXPECT_NE(out.find(name), std::string::npos) << out;
}

TEST_F(ShellSessionTest, AFileWithAJapaneseNameIsMadeListedAndReadBack)
{
    startServer("");
    waitForShell();
    // The redirection's ">" is no prompt: wait for the whole prompt.
    const std::string prompt = windowsPath(folder.path()) + ">";
    auto command = [&](const std::string& line) {
        client.send(line);
        return client.receiveUntil(prompt, Deadline(20s));
    };
    command("echo 中身です>日本語の名前.txt\r\n");
    std::string listing = command("dir /b 日本語*\r\n");
    EXPECT_NE(listing.find("日本語の名前.txt"), std::string::npos) << listing;
    std::string content = command("type 日本語の名前.txt\r\n");
    EXPECT_NE(content.find("中身です"), std::string::npos) << content;
    EXPECT_TRUE(folder.exists("日本語の名前.txt"));
}

TEST_F(ShellSessionTest, AMissingShellProgramIsNamedBeforeTheConnectionCloses)
{
    startServer("shellPgm=(nothere.exe)");
    std::string all = client.receiveUntilClosed(Deadline(30s));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_NE(all.find("failed to start nothere.exe\r\n"), std::string::npos) << all;
    // The operator's log keeps its own line.
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), "CorvdCon.exe がコード 107 で終了しました"));
}

// Every loopback port the server's relay channels come from is taken (the
// test runs alone, see LongTests.cmake): the client is told why it gets no
// shell, and the operator gets a notice that says so too.
TEST_F(ShellSessionTest, NoPortForTheRelayChannelIsToldToTheClientAndTheOperator)
{
    // A fresh server hands out channel ports from 5900, a hundred at most
    // per session.
    constexpr int kFirstChannelPort = 5900;
    constexpr int kChannelPorts = 101;
    std::vector<SOCKET> held;
    for (int port = kFirstChannelPort; port < kFirstChannelPort + kChannelPorts; ++port) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(s, INVALID_SOCKET);
        held.push_back(s);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<u_short>(port));
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Left in TIME_WAIT by an earlier test: ours all the same.
            BOOL reuse = TRUE;
            setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
        }
        ASSERT_EQ(listen(s, 1), 0) << port;
    }
    startServer("");
    std::string all = client.receiveUntilClosed(Deadline(30s));
    HWND frame = findTopLevelWindow(serverWindowClass, server->pid());
    HWND notice = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (notice = findOwnedWindow(server->pid(), frame)) != nullptr; }));
    std::string noticed = notice ? copiedText(notice) : "";
    for (SOCKET s : held) closesocket(s);
    EXPECT_TRUE(client.closedByPeer());
    const std::string told = "failed to start CorvdCon.exe: ";
    size_t at = all.find(told);
    ASSERT_NE(at, std::string::npos) << all;
    // With a reason, not an empty line.
    EXPECT_NE(all.compare(at + told.size(), 2, "\r\n"), 0) << all;
    EXPECT_EQ(all.find("login succeed"), std::string::npos) << all;
    // The reason the client got is the one the operator sees.
    size_t reasonEnd = all.find("\r\n", at);
    std::string reason = all.substr(at + told.size(), reasonEnd - at - told.size());
    EXPECT_NE(noticed.find(reason.substr(0, reason.find("\r"))), std::string::npos) << noticed << "\n" << reason;
}

TEST_F(ShellSessionTest, ARelayThatDiesMidSessionIsReportedWithItsCode)
{
    startServer("");
    waitForShell();
    DWORD relay = relayOf(server->pid());
    ASSERT_NE(relay, 0u);
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, relay);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(TerminateProcess(process, 9));
    CloseHandle(process);
    std::string all = client.receiveUntilClosed(Deadline(30s));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_NE(all.find("session ended: CorvdCon.exe exited with code 9\r\n"), std::string::npos) << all;
}

TEST_F(ShellSessionTest, ANormalExitSaysNothingMore)
{
    startServer("");
    waitForShell();
    client.send("exit\r\n");
    std::string all = client.receiveUntilClosed(Deadline(20s));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(all.find("session ended"), std::string::npos) << all;
    EXPECT_EQ(all.find("failed to start"), std::string::npos) << all;
}

TEST_F(ShellSessionTest, AConfigurationModeLineWithoutEndStillEndsWithTheServer)
{
    startServer("", "policyLocal=(1)");
    enterConfigurationMode();
    ASSERT_NE(intro.find("Configuration mode"), std::string::npos) << intro;
    // Bytes without a line end, far beyond any line.
    for (int i = 0; i < 20; ++i) client.send(std::string(1000, 'x'));
    HWND frame = findTopLevelWindow(serverWindowClass, server->pid());
    ASSERT_NE(frame, nullptr);
    postClose(frame);
    client.receiveUntilClosed(Deadline(10s));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(server->waitExit(Deadline(30s)), std::optional<DWORD>(0));
}

// Credentials and a command in one packet: the command is the shell's.
TEST_F(ShellSessionTest, ACommandSentWithTheCredentialsReachesTheShell)
{
    startServer("", "policyLocal=(1)");
    client.receiveUntil(kLoginPrompt);
    client.send("alice\r\nabc\r\nset /a 6*7\r\n");
    std::string got = client.receiveUntil("42", Deadline(30s));
    EXPECT_NE(got.find("42"), std::string::npos) << got;
}

// The configuration mode, its commands and the next shell command in one
// packet: the mode takes its lines, the shell what follows them.
TEST_F(ShellSessionTest, WhatFollowsTheConfigurationModeInOnePacketReachesTheShell)
{
    startServer("", "policyLocal=(1)");
    client.receiveUntil(kLoginPrompt);
    client.send("alice\r\nabc\r\n");
    waitForShell();
    client.send("!dir C:\\\r\nend\r\nset /a 3*11\r\n");
    std::string got = client.receiveUntil("33", Deadline(30s));
    EXPECT_NE(got.find("changed home directory to 'C:\\'."), std::string::npos) << got;
    EXPECT_NE(got.find("33"), std::string::npos) << got;
}

// A line far beyond any real one still reaches the interpreter, but what
// the server keeps of it (history, echo editing, the log) is cut.
TEST_F(ShellSessionTest, ALineBeyondTheLimitIsLoggedCut)
{
    startServer("", "policyLocal=(2) logCommandsF=(1)");
    waitForShell();
    std::string longLine = "rem " + std::string(20000, 'q');
    client.send(longLine + "\r\n");
    client.receiveUntil(kPrompt, Deadline(30s));
    run("echo after\r\n");
    std::string logged;
    ASSERT_TRUE(waitUntil([&] { return (logged = log()).find("> echo after") != std::string::npos; }));
    size_t at = logged.find("> rem qqq");
    ASSERT_NE(at, std::string::npos) << "the long line is not logged";
    size_t end = logged.find('\n', at);
    EXPECT_LE(end - at, 4096u + 4u) << "a logged line of " << end - at << " bytes";
    EXPECT_GE(end - at, 4000u);
}
