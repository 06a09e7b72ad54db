// CorvdCon run for real, with the test as its server.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <vector>

#include "foundation/core/LHandle.h"
#include "relay/tests/RelayHarness.h"
#include "relay/RelayShared.h"
#include "tests/support/Deadline.h"

namespace corvane {
namespace {

using testing::RelayHarness;
using testing::waitUntil;

constexpr const char* kShell = "-exit exit -cl cmd.exe";
// Leaves a mark in the relay's folder when the interpreter runs it.
constexpr const char* kMarkingExit = "-exit \"echo typed>exit-typed.txt&exit\" -cl cmd.exe";
constexpr const char* kMark = "exit-typed.txt";
// Bounds a relay that has been asked to end: the end sequence itself takes
// a few seconds at most.
constexpr int kEndDeadline = 8000;

struct Mode {
    bool keyRecords;
    bool separateErrors;
};

std::ostream& operator<<(std::ostream& out, const Mode& mode)
{
    return out << (mode.keyRecords ? "keys" : "pipe") << (mode.separateErrors ? "-sse" : "");
}

LString argumentsFor(const Mode& mode, const char* rest)
{
    LString arguments;
    if (mode.keyRecords) arguments.append("-krec ");
    if (mode.separateErrors) arguments.append("-sse ");
    arguments.append(rest);
    return arguments;
}

// One command line as a client's Enter sends it: through a pipe cmd.exe
// needs the line feed; typed, Enter is the carriage return alone. One line
// per message: cmd.exe under Wine drops a second line that arrives in the
// same write.
LString commandLine(const Mode& mode, const char* command)
{
    LString line(command);
    line.append(mode.keyRecords ? "\r" : "\r\n");
    return line;
}

bool exists(const LString& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The processes named exeName that process started (directly or further
// down), opened.
std::vector<HANDLE> descendantsOf(DWORD process, const char* exeName)
{
    std::vector<DWORD> family{process};
    std::vector<DWORD> named;
    std::vector<HANDLE> opened;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return opened;
    // Parents are listed before their children only by chance: go round
    // until nothing new turns up.
    for (bool grew = true; grew;) {
        grew = false;
        PROCESSENTRY32 entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            bool known = false, childOfKnown = false;
            for (DWORD id : family) {
                known |= id == entry.th32ProcessID;
                childOfKnown |= id == entry.th32ParentProcessID;
            }
            if (!known && childOfKnown) {
                family.push_back(entry.th32ProcessID);
                if (lstrcmpiA(entry.szExeFile, exeName) == 0) named.push_back(entry.th32ProcessID);
                grew = true;
            }
        }
    }
    CloseHandle(snapshot);
    for (DWORD id : named) {
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
        if (h) opened.push_back(h);
    }
    return opened;
}

class CorvdConModeTest : public ::testing::TestWithParam<Mode> {
protected:
    bool startShell(const char* rest = kShell)
    {
        return relay.start(argumentsFor(GetParam(), rest).c_str()) && relay.accept();
    }
    bool type(const char* command)
    {
        LString line = commandLine(GetParam(), command);
        return relay.send(kRelayInput, line.c_str(), line.length());
    }

    RelayHarness relay;
};

TEST_P(CorvdConModeTest, InputIsAnsweredWithOutput)
{
    ASSERT_TRUE(startShell());
    ASSERT_TRUE(type("echo relay-out"));
    EXPECT_TRUE(relay.waitForOutput("relay-out\r\n")) << relay.received(kRelayOutput).c_str() << relay.log().c_str();
    ASSERT_TRUE(type("echo relay-err 1>&2"));
    const char* errorKind = GetParam().separateErrors ? kRelayErrorOutput : kRelayOutput;
    EXPECT_TRUE(relay.waitForOutput("relay-err", errorKind))
        << relay.received(kRelayOutput).c_str() << relay.log().c_str();
    if (!GetParam().separateErrors) {
        EXPECT_TRUE(relay.received(kRelayErrorOutput).empty()) << relay.received(kRelayErrorOutput).c_str();
    }
}

TEST_P(CorvdConModeTest, TheServersEndTypesTheExitCommand)
{
    ASSERT_TRUE(startShell(kMarkingExit));
    ASSERT_TRUE(type("echo ready"));
    ASSERT_TRUE(relay.waitForOutput("ready\r\n"));
    ASSERT_TRUE(relay.send(kRelayEnd, kRelayNoData));
    EXPECT_EQ(relay.waitExit(kEndDeadline), kRelayNormalEnd) << relay.log().c_str();
    EXPECT_TRUE(exists(relay.folder() / kMark));
}

TEST_P(CorvdConModeTest, AnInterpreterThatExitsEndsTheRelayWithoutTheExitCommand)
{
    ASSERT_TRUE(startShell(kMarkingExit));
    ASSERT_TRUE(type("echo leaving"));
    ASSERT_TRUE(relay.waitForOutput("leaving\r\n"));
    ASSERT_TRUE(type("exit"));
    EXPECT_EQ(relay.waitExit(kEndDeadline), kRelayNormalEnd) << relay.log().c_str();
    // What it wrote just before it went still reaches the server.
    EXPECT_GE(relay.received(kRelayOutput).findText("leaving"), 0) << relay.received(kRelayOutput).c_str();
    EXPECT_FALSE(exists(relay.folder() / kMark));
}

INSTANTIATE_TEST_SUITE_P(Modes, CorvdConModeTest,
                         ::testing::Values(Mode{false, false}, Mode{false, true}, Mode{true, false}, Mode{true, true}),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.keyRecords ? "Keys" : "Pipe") +
                                    (info.param.separateErrors ? "Sse" : "");
                         });

TEST(CorvdConTest, ParenthesesAndControlBytesArriveUnchanged)
{
    RelayHarness relay;
    ASSERT_TRUE(relay.start(kShell));
    ASSERT_TRUE(relay.accept());
    const char sent[] = "echo (a)!21!b\x1b[1m\x01\tc)(\r\n";
    ASSERT_TRUE(relay.send(kRelayInput, sent));
    EXPECT_TRUE(relay.waitForOutput("(a)!21!b\x1b[1m\x01\tc)(\r\n")) << relay.received(kRelayOutput).c_str();
}

// A shell busy with a command that would run for minutes.
class BusyShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.start(kShell));
        ASSERT_TRUE(relay.accept());
        ASSERT_TRUE(relay.send(kRelayInput, "ping -n 100 127.0.0.1\r\n"));
        ASSERT_TRUE(waitUntil([&] {
            for (HANDLE h : family) CloseHandle(h);
            family = descendantsOf(relay.relayId(), "ping.exe");
            return !family.empty();
        }));
    }
    void TearDown() override
    {
        for (HANDLE h : family) CloseHandle(h);
    }
    bool familyGone(int milliseconds)
    {
        for (HANDLE h : family)
            if (WaitForSingleObject(h, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return false;
        return true;
    }

    RelayHarness relay;
    std::vector<HANDLE> family;
};

TEST_F(BusyShellTest, TheEndSequenceLeavesNoChildOfTheInterpreterRunning)
{
    ASSERT_TRUE(relay.send(kRelayEnd, kRelayNoData));
    EXPECT_EQ(relay.waitExit(kEndDeadline), kRelayNormalEnd) << relay.log().c_str();
    EXPECT_TRUE(familyGone(5000));
}

// The interpreter is a probe that reports the control events it gets.
class ControlEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.start("-cl CtrlEventProbe.exe"));
        ASSERT_TRUE(relay.accept());
        ASSERT_TRUE(relay.waitForOutput("probe ready")) << relay.log().c_str();
    }

    RelayHarness relay;
};

TEST_F(ControlEventTest, CtrlCReachesTheInterpretersGroup)
{
    ASSERT_TRUE(relay.send(kRelayCtrlC, kRelayNoData));
    EXPECT_TRUE(relay.waitForOutput("probe got ctrl-c")) << relay.log().c_str();
}

TEST_F(ControlEventTest, CtrlBreakReachesTheGroupAsBreakOrElseAsCtrlC)
{
    ASSERT_TRUE(relay.send(kRelayBreak, kRelayNoData));
    // Wine has no Ctrl+Break: the program is interrupted all the same.
    EXPECT_TRUE(waitUntil([&] {
        return relay.waitForOutput("probe got ctrl-c", kRelayOutput, 0) ||
               relay.waitForOutput("probe got ctrl-break", kRelayOutput, 0);
    })) << relay.log().c_str();
}

}  // namespace
}  // namespace corvane
