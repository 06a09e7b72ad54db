// A telnet client working in cmd.exe through the real Corvd.exe and
// CorvdCon.exe: log in, run commands, edit lines, recall history, leave.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;

// "abc" as the server stores it.
constexpr const char* kPasswordDigest = "114110144615637114";
const std::string kLoginPrompt = "login: ";
const std::string kPasswordPrompt = "password: ";
// cmd.exe's prompt ends with the folder and '>'.
const std::string kPrompt = ">";

std::string disconnectedLine(int portNo)
{
    char text[100];
    snprintf(text, sizeof text, "127.0.0.1 がポート %d から切断しました", portNo);
    return text;
}

class ShellSessionTest : public ProgramTest {
protected:
    // portKeys: extra keys of the port record; comKeys: of the global group.
    void startServer(const std::string& portKeys, const std::string& comKeys = "policyLocal=(2)")
    {
        portNo = freeTcpPort();
        ASSERT_NE(portNo, 0);
        folder.writeConfig("(com=(" + comKeys + " accounts=(i=(name=(alice) password=(" + kPasswordDigest +
                           ")))) port=(i=(portNo=(" + std::to_string(portNo) + ") openWindowF=(0) " + portKeys +
                           ")))");
        server = &startProgram("Corvd.exe");
        ASSERT_TRUE(client.connect(portNo));
    }

    // Waits for the first prompt of the shell; returns all that came.
    std::string waitForShell()
    {
        std::string got = client.receiveUntil(kPrompt, Deadline(30s));
        EXPECT_NE(got.find(kPrompt), std::string::npos) << got;
        return got;
    }

    // Sends a command line and returns the output up to the next prompt.
    std::string run(const std::string& line)
    {
        client.send(line);
        return client.receiveUntil(kPrompt, Deadline(20s));
    }

    std::string log() { return folder.readFile("Corvd.log"); }

    int portNo = 0;
    ChildProcess* server = nullptr;
    TcpClient client;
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
    client.receiveUntil(kLoginPrompt);
    client.send("alice\r\n");
    client.receiveUntil(kPasswordPrompt);
    client.send("abc\r\n");
    waitForShell();
    client.send("!");
    std::string intro = client.receiveUntil("\r\n> ", Deadline(10s));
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
