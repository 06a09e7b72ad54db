// A telnet client reaching a device on a COM port through the real
// Corvd.exe. The COM port is one end of a pseudo-terminal pair (see
// PtyNullModem); the test plays the device on the other end.

#include "tests/support/ProgramTest.h"
#include "tests/support/PtyNullModem.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// "abc" as the server stores it.
constexpr const char* kPasswordDigest = "114110144615637114";
// Line settings every test uses unless it says otherwise: 9600 8N1, no
// XON/XOFF. (Wine cannot set the default 56000 baud on a pseudo-terminal.)
constexpr const char* kPlainLine = "(9600)(8)(0)(0)(0)(0)(0)";

std::string disconnectedLine(int portNo)
{
    return "127.0.0.1 がポート " + std::to_string(portNo) + " から切断しました";
}

// Each test (and each row of a table) its own COM numbers: tests run in
// parallel in one Wine prefix. In use: 41 to 58, each with the next one up;
// 59 stays free, 60 is no serial line, 61 and 62 are the benchmark's,
// 63 and 64 the Telnet command test's.
class SerialSessionTest : public ProgramTest {
protected:
    // Plugs the cable in as COM<serverCom> / COM<serverCom + 1>.
    void plugCable(int serverCom)
    {
        cable = std::make_unique<PtyNullModem>(folder.path(), serverCom, serverCom + 1);
        ASSERT_TRUE(cable->ready());
    }

    // portKeys: extra keys of the serial port's record; comKeys: of the
    // global group. The port's line is `line` on `portName`.
    void startServer(const std::string& portName, const std::string& portKeys,
                     const std::string& comKeys = "policyLocal=(2)", const std::string& line = kPlainLine)
    {
        portNo = freeTcpPort();
        ASSERT_NE(portNo, 0);
        folder.writeConfig("(com=(" + comKeys + " accounts=(i=(name=(alice) password=(" + kPasswordDigest +
                           ")))) port=(i=(portNo=(" + std::to_string(portNo) + ") portType=(1) openWindowF=(0) dcb=((" +
                           portName + ")" + line + ") " + portKeys + ")))");
        server = &startProgram("Corvd.exe");
        ASSERT_TRUE(client.connect(portNo));
    }

    // Waits until the session runs: bytes from the device reach the
    // client. Returns all the client got until then.
    std::string waitForSession()
    {
        // The session opens the port only after the client's options; a
        // marker sent before may be lost, so send a new one until one comes
        // through. Markers differ, so an earlier one that comes late is
        // read before the last and nothing is left over.
        std::string got;
        Deadline deadline(30s);
        for (int attempt = 1; !deadline.passed(); ++attempt) {
            std::string marker = "<ready" + std::to_string(attempt) + ">";
            cable->sendFromDevice(marker);
            got += client.receiveUntil(marker, Deadline(1s));
            if (got.find(marker) != std::string::npos) return got;
        }
        ADD_FAILURE() << "the session did not start: " << got;
        return got;
    }

    std::string log() { return folder.readFile("Corvd.log"); }

    int portNo = 0;
    ChildProcess* server = nullptr;
    TcpClient client;
    // Before the client and the server go, the cable goes (declared last).
    std::unique_ptr<PtyNullModem> cable;
};

}  // namespace

TEST_F(SerialSessionTest, BytesCrossBothWaysAndCrNulReachesTheLineAsCr)
{
    plugCable(41);
    startServer(cable->serverPortName(), "echoF=(0) initCmd=(ATZ!0D)");
    EXPECT_EQ(cable->receiveAtDevice("ATZ\r", Deadline(30s)), "ATZ\r");
    waitForSession();

    ASSERT_TRUE(cable->sendFromDevice("OK\r\n"));
    EXPECT_EQ(client.receiveUntil("OK\r\n", Deadline(10s)), "OK\r\n");

    // Telnet's CR NUL reaches the device as CR alone, wherever it falls in
    // what the client sends; other NULs inside the text are data. Each row
    // ends with '|'.
    using namespace std::string_literals;
    struct {
        std::string sent;
        std::string line;
    } rows[] = {
        {"ATI\r\0|"s, "ATI\r|"s},
        {"AT\r\0AT\r\0|"s, "AT\rAT\r|"s},
        {"a\0b\r\0\0|"s, "a\0b\r\0|"s},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(client.send(row.sent));
        EXPECT_EQ(cable->receiveAtDevice("|", Deadline(10s)), row.line);
    }
    // A CR at the end of one read, its NUL at the start of the next.
    ASSERT_TRUE(client.send("ATH\r"));
    EXPECT_EQ(cable->receiveAtDevice("\r", Deadline(10s)), "ATH\r");
    ASSERT_TRUE(client.send("\0x|"s));
    EXPECT_EQ(cable->receiveAtDevice("|", Deadline(10s)), "x|");

    // More than one pass carries in each direction, bytes unchanged.
    std::string block;
    for (int i = 0; i < 600; ++i) block += static_cast<char>('A' + i % 26);
    block += "|";
    ASSERT_TRUE(client.send(block));
    EXPECT_EQ(cable->receiveAtDevice("|", Deadline(20s)), block);
    ASSERT_TRUE(cable->sendFromDevice(block));
    EXPECT_EQ(client.receiveUntil("|", Deadline(20s)), block);
}

struct EchoCase {
    const char* echoF;
    bool echoed;
    int com;
};

void PrintTo(const EchoCase& c, std::ostream* out) { *out << "echoF=" << c.echoF; }

class SerialEchoTest : public SerialSessionTest, public testing::WithParamInterface<EchoCase> {};

TEST_P(SerialEchoTest, ClientBytesComeBackOnlyWithEcho)
{
    plugCable(GetParam().com);
    startServer(cable->serverPortName(), std::string("echoF=(") + GetParam().echoF + ")");
    waitForSession();
    ASSERT_TRUE(client.send("dial"));
    EXPECT_EQ(cable->receiveAtDevice("dial", Deadline(10s)), "dial");
    // The device answers once it has the bytes; an echo is sent out no
    // later than that answer.
    ASSERT_TRUE(cable->sendFromDevice("<answer>"));
    std::string got = client.receiveUntil("<answer>", Deadline(10s));
    EXPECT_EQ(got, GetParam().echoed ? "dial<answer>" : "<answer>");
}

INSTANTIATE_TEST_SUITE_P(EchoF, SerialEchoTest, testing::Values(EchoCase{"1", true, 43}, EchoCase{"0", false, 55}),
                         [](const testing::TestParamInfo<EchoCase>& info) {
                             return info.param.echoed ? std::string("On") : std::string("Off");
                         });

struct ZoneCase {
    const char* comKeys;
    bool login;
    int com;
};

void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.comKeys; }

class SerialZoneTest : public SerialSessionTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(SerialZoneTest, OnlyALoggedInClientIsToldTheConnectedPort)
{
    plugCable(GetParam().com);
    startServer(cable->serverPortName(), "echoF=(0)", GetParam().comKeys);
    std::string got;
    if (GetParam().login) {
        client.receiveUntil("login: ");
        client.send("alice\r\n");
        client.receiveUntil("password: ");
        client.send("abc\r\n");
    }
    got = waitForSession();
    const std::string connected = "connected to " + cable->serverPortName() + "\r\n";
    EXPECT_EQ(got.find(connected) != std::string::npos, GetParam().login) << got;
}

INSTANTIATE_TEST_SUITE_P(Zones, SerialZoneTest,
                         testing::Values(ZoneCase{"policyLocal=(1)", true, 45}, ZoneCase{"policyLocal=(2)", false, 57}),
                         [](const testing::TestParamInfo<ZoneCase>& info) {
                             return info.param.login ? std::string("Login") : std::string("Allowed");
                         });

// A device may use every byte value: the client doubles 0xFF as Telnet
// wants, and the device gets it once; other commands stay off the line.
TEST_F(SerialSessionTest, TelnetCommandsStayOffTheLine)
{
    plugCable(63);
    startServer(cable->serverPortName(), "echoF=(0)");
    waitForSession();
    using namespace std::string_literals;
    // IAC IAC, IAC AYT, IAC NOP.
    ASSERT_TRUE(
        client.send("a\xFF\xFF"
                    "b\xFF\xF6"
                    "c\xFF\xF1"
                    "d|"s));
    EXPECT_EQ(cable->receiveAtDevice("|", Deadline(10s)),
              "a\xFF"
              "bcd|"s);
    EXPECT_NE(client.receiveUntil("[yes]", Deadline(10s)).find("[yes]"), std::string::npos);
}

TEST_F(SerialSessionTest, MissingPortIsNamedToTheClient)
{
    // Nothing links COM59 in any test.
    startServer("COM59", "");
    std::string got = client.receiveUntilClosed(Deadline(20s));
    EXPECT_NE(got.find("failed to open COM59\r\n"), std::string::npos) << got;
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(SerialSessionTest, PortThatTakesNoLineSettingsIsNamedToTheClient)
{
    // COM60 opens, but it is no serial line: its settings cannot be read.
    std::string link = std::string(getenv("WINEPREFIX")) + "/dosdevices/com60";
    ASSERT_TRUE(runUnixScript(folder.path(), "ln -sfn /dev/null '" + link + "'"));
    startServer("COM60", "");
    std::string got = client.receiveUntilClosed(Deadline(20s));
    EXPECT_NE(got.find("failed to set up COM60\r\n"), std::string::npos) << got;
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), "GetCommState() failed", Deadline(20s))) << log();
    runUnixScript(folder.path(), "rm -f '" + link + "'");
}

TEST_F(SerialSessionTest, LineSettingsFromTheConfigurationReachThePort)
{
    plugCable(47);
    // 19200 baud, 7 data bits, even parity checked, two stop bits,
    // XON/XOFF both ways.
    startServer(cable->serverPortName(), "echoF=(0)", "policyLocal=(2)", "(19200)(7)(2)(1)(2)(1)(1)");
    waitForSession();
    std::string settings = cable->serverLineSettings();
    ASSERT_NE(settings, "");
    EXPECT_NE(settings.find("speed 19200 baud"), std::string::npos) << settings;
    for (const char* flag : {" cstopb", " inpck", " ixon", " ixoff"})
        EXPECT_NE(settings.find(flag), std::string::npos) << flag << " in " << settings;
    // A pseudo-terminal always keeps 8 bits without parity generation, so
    // byte size and parity cannot be seen here.
}

TEST_F(SerialSessionTest, HangUpSendsTheEscapeAfterSilenceThenAth)
{
    plugCable(49);
    constexpr auto guard = 1500ms;
    startServer(cable->serverPortName(),
                "echoF=(0) modemHangupEsc=(1) modemHangupGuardTime=(1500) "
                "modemHangupEscCode=(!2A)");
    waitForSession();
    Clock::time_point left = Clock::now();
    client.close();

    // The session cannot notice before the client left: both times are
    // lower bounds however slow the machine is.
    std::string escape = cable->receiveAtDevice("***", Deadline(30s));
    Clock::time_point escapeSeen = Clock::now();
    EXPECT_EQ(escape, "***");
    EXPECT_GE(escapeSeen - left, guard);
    // Silence again before the command: it has not come with the escape.
    std::string command = cable->receiveAtDevice("ATH\r\n", Deadline(30s));
    EXPECT_EQ(command, "ATH\r\n");
    EXPECT_GE(Clock::now() - left, 2 * guard);
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo), Deadline(20s)));
}

TEST_F(SerialSessionTest, WithoutHangUpTheLineHearsNothingAtTheEnd)
{
    plugCable(51);
    startServer(cable->serverPortName(), "echoF=(0) modemHangupEsc=(0)");
    waitForSession();
    client.close();
    ASSERT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo), Deadline(20s)));
    EXPECT_EQ(cable->receiveAtDeviceFor(500ms), "");
}

TEST_F(SerialSessionTest, DeviceVanishingEndsOnlyThatSession)
{
    plugCable(53);
    startServer(cable->serverPortName(), "echoF=(0)");
    waitForSession();
    ASSERT_TRUE(cable->unplug());

    std::string got = client.receiveUntilClosed(Deadline(20s));
    EXPECT_NE(got.find("lost connection to " + cable->serverPortName() + "\r\n"), std::string::npos) << got;
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), cable->serverPortName() + " が使えなくなりました",
                                      Deadline(20s)))
        << log();
    EXPECT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo), Deadline(20s)));

    // The server goes on: the next client is served and told the port is gone.
    TcpClient next;
    ASSERT_TRUE(next.connect(portNo));
    std::string reply = next.receiveUntilClosed(Deadline(20s));
    EXPECT_NE(reply.find("failed to open " + cable->serverPortName()), std::string::npos) << reply;
    EXPECT_TRUE(server->running());
}
