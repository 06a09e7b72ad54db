// CorvdService.exe started by hand rather than by the service control
// manager: it must refuse, not start a server nobody asked for.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

using namespace corvane::testing;

namespace {

constexpr const char* serviceLogName = "CorvdService.log";
constexpr DWORD refusedStatus = 1;
// ERROR_FAILED_SERVICE_CONTROLLER_CONNECT: not started as a service.
constexpr DWORD notAServiceStatus = 1063;

using ServiceProgramTest = ProgramTest;

}  // namespace

TEST_F(ServiceProgramTest, AnyWordOnTheCommandLineIsRefusedWithAMessage)
{
    ChildProcess& service = startProgram("CorvdService.exe", "-install");
    std::optional<std::string> text = dismissMessageBox(service.pid());
    ASSERT_TRUE(text.has_value()) << "no message box";
    EXPECT_EQ(*text, "このプログラムを直接実行することはできません");
    std::optional<DWORD> status = service.waitExit();
    ASSERT_TRUE(status.has_value()) << "the refusal must end the program";
    EXPECT_EQ(*status, refusedStatus);
    EXPECT_FALSE(folder.exists("Corvdrchk.tmp")) << "no server may have been started";
}

TEST_F(ServiceProgramTest, WithoutTheControlManagerItEndsAndSaysWhyInItsLog)
{
    // A log left from an earlier run is replaced, not appended to.
    folder.writeFile(serviceLogName, "old line\r\n");
    ChildProcess& service = startProgram("CorvdService.exe");
    std::optional<DWORD> status = service.waitExit();
    ASSERT_TRUE(status.has_value()) << "it must not wait for a dispatcher that never comes";
    EXPECT_EQ(*status, notAServiceStatus);
    std::string log = folder.readFile(serviceLogName);
    EXPECT_NE(log.find("サービス開始"), std::string::npos) << log;
    EXPECT_NE(log.find("StartServiceCtrlDispatcher()"), std::string::npos) << log;
    EXPECT_EQ(log.find("old line"), std::string::npos) << log;
    EXPECT_FALSE(folder.exists("Corvdrchk.tmp"));
}
