// Every exit code of CorvdCon that a cause outside the program can produce,
// produced by its cause. (106, 109 and 111 need a failure the system does
// not produce on demand; RelayPumpTest and InterpreterEndTest cover them.)
#include <winsock2.h>

#include <gtest/gtest.h>

#include "foundation/network/LSocket.h"
#include "relay/tests/RelayHarness.h"
#include "relay/RelayShared.h"

namespace corvane {
namespace {

using testing::RelayHarness;

// One relay command line and the exit code it must end with.
struct CommandLineCase {
    const char* arguments;
    int code;
};

class CommandLineExitTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineExitTest, EndsWithTheCodeOfTheFault)
{
    RelayHarness relay;
    ASSERT_TRUE(relay.start(GetParam().arguments, false));
    EXPECT_EQ(relay.waitExit(), GetParam().code) << GetParam().arguments << "\n" << relay.log().c_str();
}

// The cases follow parse: options match without regard to case ("-DIR", "-CS"). A bare word is an
// unknown option. A missing value or an empty -cl is a bad option. A port or interval that is no
// number still parses to 0, so the reported error decides the exit code.
INSTANTIATE_TEST_SUITE_P(Faults, CommandLineExitTest,
                         ::testing::Values(CommandLineCase{"-cs 5900 -bogus -cl cmd.exe", kRelayBadOption},
                                           CommandLineCase{"-cs", kRelayBadOption},
                                           CommandLineCase{"-cs 5900 -cl", kRelayBadOption},
                                           CommandLineCase{"-cs 5900 -ri", kRelayBadOption},
                                           CommandLineCase{"cmd.exe", kRelayBadOption},
                                           CommandLineCase{"-cl cmd.exe", kRelayNoChannel},
                                           CommandLineCase{"-DIR x -Exit exit -cl cmd.exe", kRelayNoChannel},
                                           CommandLineCase{"-cs 5900", kRelayNoCommand},
                                           CommandLineCase{"-CS 5900 -krec -sse", kRelayNoCommand},
                                           CommandLineCase{"-cs port -cl cmd.exe", kRelayPendingErrors},
                                           CommandLineCase{"-cs 5900 -ri soon -cl cmd.exe", kRelayPendingErrors}));

TEST(CorvdConExitTest, StartedByHandItSaysSoAndEnds)
{
    RelayHarness relay;
    ASSERT_TRUE(relay.start("", false));
    EXPECT_EQ(relay.waitExit(), kRelayStartedByHand);
    LString log = relay.log();
    // The log must begin with the banner and contain the notice on a line of its own.
    EXPECT_TRUE(log.startsWith("Corvane 2.061Console  ")) << log.c_str();
    EXPECT_GE(log.findText("\nこのプログラムを直接実行することはできません\n"), 0) << log.c_str();
}

TEST(CorvdConExitTest, NoServerToConnectTo)
{
    RelayHarness relay;
    // A port that is taken but where nobody listens: a port merely closed
    // could be picked up meanwhile by a test running beside this one, whose
    // server would then take the relay in.
    SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(bound, INVALID_SOCKET);
    // Zeroing leaves sin_port at 0, so bind picks a free port and getsockname reads it back.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The size is passed in and comes back out of getsockname.
    int size = sizeof address;
    ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size), 0);
    LString port;
    port.appendFormat("%d", ntohs(address.sin_port));
    relay.usePort(port.c_str());
    ASSERT_TRUE(relay.start("-cl cmd.exe"));
    EXPECT_EQ(relay.waitExit(), kRelayCannotConnect) << relay.log().c_str();
    // The socket is closed only after the relay has ended, so the port stays taken for the whole
    // run.
    closesocket(bound);
}

TEST(CorvdConExitTest, AnInterpreterThatCannotStart)
{
    RelayHarness relay;
    // The relay connects first, hence the accept, and fails only when it launches the interpreter.
    ASSERT_TRUE(relay.start("-cl nothere.exe /c"));
    ASSERT_TRUE(relay.accept());
    // The code alone is not enough; the log must also name the program that could not be started.
    EXPECT_EQ(relay.waitExit(), kRelayCannotStartInterpreter);
    EXPECT_GE(relay.log().findText("cannot invoke nothere.exe"), 0) << relay.log().c_str();
}

TEST(CorvdConExitTest, AMessageFromTheServerThatCannotBeRead)
{
    RelayHarness relay;
    ASSERT_TRUE(relay.start("-exit exit -cl cmd.exe"));
    ASSERT_TRUE(relay.accept());
    // These bytes form no valid message, and the relay must end with the read-failure code rather
    // than go on waiting.
    ASSERT_TRUE(relay.sendRaw("\n(n)x"));
    EXPECT_EQ(relay.waitExit(), kRelayReadFailed) << relay.log().c_str();
}

}  // namespace
}  // namespace corvane
