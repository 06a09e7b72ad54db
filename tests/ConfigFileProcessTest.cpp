// The configuration file as the running server reads and writes it: read at
// start, written back when the server ends normally.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <string>

using namespace corvane::testing;

namespace {

constexpr const char* kConfigName = "Corvd.cfg";
// "ＭＳ ゴシック" in Shift-JIS.
constexpr const char* kGothicShiftJis = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Ends the server's message loop the way a closed main window does, so the
// exit routine runs and writes the file. WM_QUIT goes to every thread of the
// process that has a message queue; the loop's thread is among them once it
// has started.
bool quitServer(ChildProcess& server)
{
    Deadline deadline;
    while (!deadline.passed()) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            if (entry.th32OwnerProcessID == server.pid()) PostThreadMessageA(entry.th32ThreadID, WM_QUIT, 0, 0);
        CloseHandle(snapshot);
        if (server.waitExit(Deadline(std::chrono::milliseconds(200)))) return true;
    }
    return false;
}

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ConfigFileProcessTest : public ProgramTest {
protected:
    // Runs the server once in the folder and returns the file it left.
    std::string runServerOnce(const std::string& arguments = "", const char* configName = kConfigName)
    {
        ChildProcess& server = startProgram("Corvd.exe", arguments);
        EXPECT_TRUE(quitServer(server));
        return folder.readFile(configName);
    }
};

TEST_F(ConfigFileProcessTest, AFreshServerWritesItsConfigurationAndRewritesItUnchanged)
{
    std::string first = runServerOnce();
    ASSERT_FALSE(first.empty());
    const std::string start =
        "; Configuration File for Corvane 2.061\r\n"
        "\r\n"
        "(\r\n"
        " com=(\r\n"
        "  strCopyright=(";
    EXPECT_EQ(first.substr(0, start.size()), start);
    for (std::string part : {
             "\r\n  mainWin=(((100)(100)(572)(357))(0)(1))\r\n  portWin=(((26)(48)(534)(180))(0)(1))\r\n",
             "\r\n  portListWidths=(\r\n   i=(55)\r\n   i=(58)\r\n",
             "\r\n  accounts=(\r\n  )\r\n  configModeChr=(!21)\r\n  ntSecurityF=(0)\r\n )\r\n",
             "\r\n port=(\r\n  i=(\r\n   portNo=(23)\r\n",
             "\r\n   dcb=((COM1)(56000)(8)(0)(0)(0)(0)(0))\r\n",
         })
        EXPECT_NE(first.find(part), std::string::npos) << part;
    std::string font =
        std::string("\r\n   fontStdin=(\r\n    typeFace=(") + kGothicShiftJis + ")\r\n    pointSize=(12)\r\n";
    EXPECT_NE(first.find(font), std::string::npos);
    const std::string end = "\r\n  )\r\n )\r\n)";  // record, port list, root; no line break after
    ASSERT_GE(first.size(), end.size());
    EXPECT_EQ(first.substr(first.size() - end.size()), end);

    // Read back and written again: the same bytes.
    EXPECT_EQ(runServerOnce(), first);
    EXPECT_FALSE(folder.exists("Corvd.cfg.bak"));
}

TEST_F(ConfigFileProcessTest, KeepsEveryPortOfTheFile)
{
    folder.writeConfig(
        "; three ports\r\n"
        "(port=(i=(portNo=(2301)) i=(portNo=(2302) portType=(2)) i=(portNo=(2303) stopF=(1))))");
    std::string written = runServerOnce();
    EXPECT_EQ(countOf(written, "\r\n   portNo=("), 3);
    for (const char* part : {"portNo=(2301)", "portNo=(2302)", "portNo=(2303)"})
        EXPECT_NE(written.find(part), std::string::npos) << part;
    EXPECT_EQ(written.find("portNo=(23)"), std::string::npos);
}

TEST_F(ConfigFileProcessTest, TheCfgOptionNamesTheFile)
{
    folder.writeFile("other.cfg", "(com=(policyInter=(1)))");
    std::string written = runServerOnce("/CFG other.cfg", "other.cfg");
    EXPECT_NE(written.find("\r\n  policyInter=(1)\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n   portNo=(23)\r\n"), std::string::npos);
    EXPECT_FALSE(folder.exists(kConfigName));
}

TEST_F(ConfigFileProcessTest, ADamagedFileIsKeptBesideTheNewOne)
{
    const std::string damaged = "(com=(policyInter=(1) policyLocal=(0) mainWin=(((1)(2)";
    folder.writeConfig(damaged);
    std::string written = runServerOnce();
    EXPECT_NE(written.find("\r\n  policyInter=(1)\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n  policyLocal=(0)\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n  mainWin=(((100)(100)(572)(357))(0)(1))\r\n"), std::string::npos);
    EXPECT_EQ(folder.readFile("Corvd.cfg.bak"), damaged);
}

}  // namespace
