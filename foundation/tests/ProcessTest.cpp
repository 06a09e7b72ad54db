/*
 * Tests the platform checks and LProcess. The platform tests replace the version query with
 * fakeVersion, which answers from the global gVersion, and the fixture puts the real query back
 * afterwards. The LProcess tests start commands, wait with waitUntil, and check started,
 * isRunning, exitCode and kill, along with the errors or notices reported. The job test counts
 * live processes through the job's accounting information. The token test derives its expectations
 * from the privileges the current token actually holds, so it holds for whichever privileges the
 * runner has.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/processes/LJobObject.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/processes/LProcess.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/core/Platform.h"
#include "tests/support/Deadline.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::waitUntil;

// ---- platform tests

struct VersionCase {
    // One row: whether the query succeeds, what it reports, and the three answers expected for it.
    bool queryWorks;
    DWORD platformId;
    DWORD major;
    bool win9x, nt, win2000;
};

VersionCase gVersion;

// Fills only the platform id and the major version from gVersion and returns whether the query
// worked. Each case is therefore set by assigning gVersion before calling the checks.
bool fakeVersion(OSVERSIONINFOA& info)
{
    info.dwPlatformId = gVersion.platformId;
    info.dwMajorVersion = gVersion.major;
    return gVersion.queryWorks;
}

class PlatformTest : public ::testing::Test {
protected:
    // Restores the real query even when an expectation fails, so later tests see the true system.
    ~PlatformTest() override { setVersionQuery(nullptr); }
};

TEST_F(PlatformTest, AnswersFromTheVersionQuery)
{
    // Under the NT platform, major 4 is NT but not Windows 2000 or later, while majors 5 and 10
    // are both.
    const VersionCase cases[] = {
        {true, VER_PLATFORM_WIN32_WINDOWS, 4, true, false, false},  // Windows 98
        {true, VER_PLATFORM_WIN32_NT, 4, false, true, false},       // NT 4
        {true, VER_PLATFORM_WIN32_NT, 5, false, true, true},        // Windows 2000
        {true, VER_PLATFORM_WIN32_NT, 10, false, true, true},
        {false, 0, 0, false, true, false},  // a failed query counts as NT
    };
    setVersionQuery(&fakeVersion);
    for (const VersionCase& c : cases) {
        gVersion = c;
        SCOPED_TRACE(::testing::Message() << "platform " << c.platformId << " major " << c.major);
        EXPECT_EQ(isWin9x(), c.win9x);
        EXPECT_EQ(isNT(), c.nt);
        EXPECT_EQ(isWin2000OrLater(), c.win2000);
    }
}

TEST_F(PlatformTest, TheRealSystemIsAModernNT)
{
    EXPECT_TRUE(isNT());
    EXPECT_FALSE(isWin9x());
    EXPECT_TRUE(isWin2000OrLater());
}

// ---- LProcess

// Processes of the job still running.
DWORD activeProcesses(const LJobObject& job)
{
    // Zeroed first, so a failed query yields 0 active processes instead of an undefined count.
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    QueryInformationJobObject(job.handle(), JobObjectBasicAccountingInformation, &info, sizeof info, nullptr);
    return info.ActiveProcesses;
}

constexpr const char* kLongCommand = "ping -n 100 127.0.0.1";

TEST(LProcessTest, BeforeStartItCountsAsRunningWithoutExitCode)
{
    LProcess process;
    EXPECT_FALSE(process.started());
    EXPECT_TRUE(process.isRunning());
    // A process that was never started counts as running and has the exit code -1.
    EXPECT_EQ(process.exitCode(), -1);
}

TEST(LProcessTest, ReportsAProgramThatCannotBeFoundByItsName)
{
    CapturedErrors errors;
    LProcess process;
    // A nonzero result means the start failed. The report names the program but not its arguments.
    EXPECT_NE(process.start("nothere.exe /with argument"), 0);
    EXPECT_FALSE(process.started());
    EXPECT_TRUE(errors.contains("cannot invoke nothere.exe")) << errors.text();
    EXPECT_FALSE(errors.contains("/with")) << errors.text();
}

TEST(LProcessTest, StartsAtOnceWithACommandLineAndGivesTheExitCode)
{
    LProcess process("cmd.exe /c exit 7");
    ASSERT_TRUE(process.started());
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    EXPECT_EQ(process.exitCode(), 7);
}

TEST(LProcessTest, RunsInTheGivenDirectory)
{
    // The marker file in the temp folder carries the process id, and it is deleted before and
    // after the run so a leftover cannot make the test pass.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    LString marker;
    marker.appendFormat("corvane-lprocess-%lu.tmp", GetCurrentProcessId());
    LString full(temp);
    full.append(marker);
    DeleteFileA(full.c_str());

    LProcess process;
    process.setDirectory(temp);
    LString command("cmd.exe /c echo x> ");
    command.append(marker);
    ASSERT_EQ(process.start(command.c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    EXPECT_NE(GetFileAttributesA(full.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(full.c_str());
}

TEST(LProcessTest, KillEndsTheProcess)
{
    LProcess process(kLongCommand);
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(process.isRunning());
    EXPECT_TRUE(process.kill());
    EXPECT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    // After kill the exit code is expected to be 0.
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(LProcessTest, KillInAJobAlsoEndsWhatTheProcessStarted)
{
    LJobObject job;
    ASSERT_TRUE(job.valid());
    LProcess process;
    // With the job set before start, the job must reach 2 live processes and fall to 0 after kill,
    // which shows the ping ended too.
    process.setJob(&job);
    LString command("cmd.exe /c ");
    command.append(kLongCommand);
    ASSERT_EQ(process.start(command.c_str()), 0);
    EXPECT_TRUE(process.isRunning());
    EXPECT_EQ(process.exitCode(), STILL_ACTIVE);
    // cmd.exe and its ping.
    ASSERT_TRUE(waitUntil([&] { return activeProcesses(job) == 2; })) << activeProcesses(job);
    EXPECT_TRUE(process.kill());
    EXPECT_TRUE(waitUntil([&] { return activeProcesses(job) == 0; })) << activeProcesses(job);
}

TEST(LProcessTest, KillOfAnEndedProcessIsNoFailure)
{
    CapturedErrors errors;
    LProcess process("cmd.exe /c exit 0");
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    // Killing a process that has already ended returns true and reports nothing.
    EXPECT_TRUE(process.kill());
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST(LProcessTest, ACtrlEventFailureIsReportedWithItsCode)
{
    LProcess process;
    // A new process group in its own console, kept hidden through the startup info.
    process.setCreationFlags(CREATE_NEW_PROCESS_GROUP | CREATE_NEW_CONSOLE);
    process.startupInfo().dwFlags = STARTF_USESHOWWINDOW;
    process.startupInfo().wShowWindow = SW_HIDE;
    ASSERT_EQ(process.start(kLongCommand), 0);
    CapturedErrors errors;
    // Another console's group cannot be reached from here.
    EXPECT_FALSE(process.sendCtrlEvent(true));
    EXPECT_TRUE(errors.contains("GenerateConsoleCtrlEvent() failed with code ")) << errors.text();
    process.kill();
}

TEST(LProcessTest, AUserTokenNeedsBothPrivilegesOrTheChildRunsAsUs)
{
    HANDLE own = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own));
    HANDLE primary = nullptr;
    ASSERT_TRUE(DuplicateTokenEx(own, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, &primary));
    // The token's own privileges decide the expectations. The child runs as the user only with
    // both privileges, and a missing assign privilege gives its own notice. The quota notice
    // appears only when assign is present but quota is missing, so the assign check comes first.
    bool assign = tokenHasPrivilege(own, SE_ASSIGNPRIMARYTOKEN_NAME);
    bool quota = tokenHasPrivilege(own, SE_INCREASE_QUOTA_NAME);

    LStringStream notices;
    // Notices are captured only while the constructor starts the child.
    attachNotice(&notices);
    LProcess process("cmd.exe /c exit 3", primary);
    detachNotice(&notices);
    ASSERT_TRUE(process.started());
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_EQ(process.startedAsUser(), assign && quota);
    EXPECT_EQ(notices.text().findText("primary token privilege (SE_ASSIGNPRIMARYTOKEN_NAME)") >= 0, !assign)
        << notices.text().c_str();
    EXPECT_EQ(notices.text().findText("increase quota privilege (SE_INCREASE_QUOTA_NAME)") >= 0, assign && !quota)
        << notices.text().c_str();
    CloseHandle(primary);
    CloseHandle(own);
}

TEST(LProcessTest, APrivilegeIsFoundInATokenThatHasIt)
{
    HANDLE own = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own));
    // Every token holds the change-notify privilege.
    EXPECT_TRUE(tokenHasPrivilege(own, SE_CHANGE_NOTIFY_NAME));
    CapturedErrors errors;
    // An unknown privilege name fails the lookup; the failure is reported and the privilege counts
    // as not held.
    EXPECT_FALSE(tokenHasPrivilege(own, "SeNoSuchPrivilege"));
    EXPECT_TRUE(errors.contains("LookupPrivilegeValue() failed")) << errors.text();
    CloseHandle(own);
}

}  // namespace
}  // namespace corvane
