// The process-test support checked against itself, so a failing server test
// can be trusted to be about the server.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <thread>

using namespace corvane::testing;

namespace {

// A process that `parent` started, or 0.
DWORD childOf(DWORD parent)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD child = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !child; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == parent) child = entry.th32ProcessID;
    CloseHandle(snapshot);
    return child;
}

}  // namespace

TEST(ChildProcessTest, ReportsExitStatusAndKills)
{
    ChildProcess exits;
    ASSERT_TRUE(exits.start("cmd.exe", "/c exit 3"));
    EXPECT_EQ(exits.waitExit(), std::optional<DWORD>(3));

    // cmd.exe reading a console that never types anything waits forever.
    ChildProcess waits;
    ASSERT_TRUE(waits.start("cmd.exe", "/k", "", CREATE_NEW_CONSOLE));
    EXPECT_EQ(waits.waitExit(Deadline(std::chrono::milliseconds(300))), std::nullopt);
    EXPECT_TRUE(waits.running());
    HANDLE process;
    DuplicateHandle(GetCurrentProcess(), waits.handle(), GetCurrentProcess(), &process, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    waits.kill();
    DWORD status = 0;
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    GetExitCodeProcess(process, &status);
    EXPECT_EQ(status, ChildProcess::killedStatus);
    CloseHandle(process);
}

TEST(ChildProcessTest, KillEndsWhatTheProgramStarted)
{
    // The outer cmd.exe waits for the inner one, which waits for input.
    ChildProcess outer;
    ASSERT_TRUE(outer.start("cmd.exe", "/c cmd.exe /k", "", CREATE_NEW_CONSOLE));
    DWORD innerPid = 0;
    ASSERT_TRUE(waitUntil([&] { return (innerPid = childOf(outer.pid())) != 0; }));
    HANDLE inner = OpenProcess(SYNCHRONIZE, FALSE, innerPid);
    ASSERT_NE(inner, nullptr);

    outer.kill();
    EXPECT_EQ(WaitForSingleObject(inner, 10000), WAIT_OBJECT_0);
    CloseHandle(inner);
}

TEST(TcpClientTest, ExchangesBytesWithAListener)
{
    int port = freeTcpPort();
    ASSERT_NE(port, 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    EXPECT_TRUE(waitForPort(port));

    // A peer that greets in two pieces, echoes one chunk and hangs up.
    std::thread peer([listener] {
        SOCKET s = accept(listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)  // the probe of waitForPort came first
            return;
        closesocket(s);
        s = accept(listener, nullptr, nullptr);
        send(s, "\xff\xfb\x01log", 6, 0);
        send(s, "in: rest", 8, 0);
        char buffer[64];
        int got = recv(s, buffer, sizeof buffer, 0);
        if (got > 0) send(s, buffer, got, 0);
        closesocket(s);
    });

    TcpClient client;
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(client.receiveUntil("login: "), "\xff\xfb\x01login: ");
    EXPECT_TRUE(client.send("起動\r\n"));
    EXPECT_EQ(client.receiveUntilClosed(), "rest起動\r\n");
    EXPECT_TRUE(client.closedByPeer());
    peer.join();
    closesocket(listener);
}

TEST(FileBytesTest, FindsShiftJisTextOnlyAtCharacterBoundaries)
{
    struct Case {
        const char* text;
        const char* wanted;
        bool found;
    } cases[] = {
        {"12:00 起動\r\n", "起動", true},
        {"起動", "動", true},
        // "ｱ" is a single byte, so the 0x8B after it starts a character.
        {"ｱ起", "起", true},
        // 表 is 95 5C: its trail byte is not a backslash of the text.
        {"表", "\\", false},
        // The trail byte of 起 (8B 4E) followed by the lead byte of 動
        // (93 AE) is not the character 8B 93 would be misread as.
        {"起動", "\x4e\x93", false},
        {"", "起動", false},
    };
    for (const Case& c : cases) EXPECT_EQ(containsShiftJis(c.text, c.wanted), c.found) << c.wanted;
}

TEST(TestFolderTest, HoldsTheProgramsAndGivenFiles)
{
    TestFolder folder;
    folder.copyPrograms();
    for (const char* program : {"Corvd.exe", "CorvdCon.exe", "CorvdService.exe"})
        EXPECT_TRUE(folder.exists(program)) << program;

    const std::string config = "[Settings]\r\nlogF=1\n\x81\x40";
    folder.writeConfig(config);
    EXPECT_EQ(folder.readFile("Corvd.cfg"), config);
    EXPECT_EQ(folder.readFile("missing.txt"), "");
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.cfg"), "logF=1"));
}

TEST(WindowProbeTest, AnswersAMessageBoxAndReadsItsText)
{
    std::thread shows([] { MessageBoxA(nullptr, "すでに起動されています", "Corvane", MB_YESNO); });
    std::optional<std::string> text = dismissMessageBox(GetCurrentProcessId(), IDNO);
    shows.join();
    EXPECT_EQ(text, std::optional<std::string>("すでに起動されています"));
}

TEST_F(ProgramTest, StartsProgramsInTheTestFolder)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    ChildProcess& shell = startProgram(std::string(system) + "\\cmd.exe", "/c cd > where.txt");
    ASSERT_EQ(shell.waitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(folder.readFile("where.txt"), folder.path() + "\r\n");
}
