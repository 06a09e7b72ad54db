// Start-up as the operator meets it: one server per folder, whatever the
// configuration file, and a lock left behind by a crash does not matter.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

using namespace corvane::testing;

namespace {

constexpr const char* lockFileName = "Corvdrchk.tmp";
constexpr DWORD alreadyRunningStatus = 2;

using StartupTest = ProgramTest;

// By the time the server shows its window it holds its lock.
void waitForWindow(ChildProcess& server) { ASSERT_NE(findTopLevelWindow(serverWindowClass, server.pid()), nullptr); }

}  // namespace

TEST_F(StartupTest, SecondInstanceSaysSoAndEndsWithStatusTwo)
{
    ChildProcess& first = startProgram("Corvd.exe");
    waitForWindow(first);
    ASSERT_TRUE(folder.exists(lockFileName));

    ChildProcess& second = startProgram("Corvd.exe");
    std::optional<std::string> text = dismissMessageBox(second.pid());
    ASSERT_TRUE(text.has_value()) << "no message box from the second instance";
    EXPECT_EQ(*text, "すでに起動されています");
    std::optional<DWORD> status = second.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, alreadyRunningStatus);

    // The first one is untouched: still running, still holding the lock.
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(folder.exists(lockFileName));
}

TEST_F(StartupTest, SecondInstanceInServiceModeBeepsInsteadOfAsking)
{
    waitForWindow(startProgram("Corvd.exe"));
    ChildProcess& second = startProgram("Corvd.exe", "-SERVICE");
    std::optional<DWORD> status = second.waitExit();
    ASSERT_TRUE(status.has_value()) << "a service must not wait for an answer";
    EXPECT_EQ(*status, alreadyRunningStatus);
    EXPECT_EQ(findMessageBox(second.pid(), Deadline(std::chrono::milliseconds(0))), nullptr);
}

TEST_F(StartupTest, InstancesExcludeEachOtherWhateverTheirConfiguration)
{
    waitForWindow(startProgram("Corvd.exe", "-cfg one.cfg"));
    ChildProcess& second = startProgram("Corvd.exe", "/CFG two.cfg -service");
    std::optional<DWORD> status = second.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, alreadyRunningStatus);
}

TEST_F(StartupTest, LockLeftByACrashDoesNotStopTheNextStart)
{
    folder.writeFile(lockFileName, "left over");
    ChildProcess& server = startProgram("Corvd.exe");
    HWND window = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(folder.readFile(lockFileName), "");  // our own, fresh lock

    postClose(window);
    std::optional<DWORD> status = server.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0u);
    EXPECT_FALSE(folder.exists(lockFileName));
}

TEST_F(StartupTest, InvalidArgumentsDoNotStopStartUp)
{
    // "/service" is not the service option: only "-" counts there.
    ChildProcess& server = startProgram("Corvd.exe", "/service plain -cfg");
    HWND window = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(server.running());
    EXPECT_TRUE(folder.exists(lockFileName));
}
