// The server's ports and clients as its log tells them: a configuration is
// written, Corvd.exe runs on it, real TCP clients come and go, and the log
// file must say so, line by time-stamped line.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace corvane::testing;

namespace {

constexpr const char* logFileName = "Corvd.log";
constexpr const char* startedText = "起動";
constexpr const char* endedText = "終了";

struct PortSpec {
    int portNo;
    bool stopped = false;
    // Keys that replace the shared terminal the port serves otherwise.
    const char* method = "portType=(2)";
};

// A serial port with no line behind it: each client gets a connection of
// its own, which ends at once. (Nothing in the tests links COM59.)
constexpr const char* kNoLine = "portType=(1) dcb=((COM59)(9600)(8)(0)(0)(0)(0)(0))";

// Logging on into Corvd.log, the ports in this order, every other setting
// at its default. The ports serve a shared terminal, whose session starts
// no program: what is tested here is the coming and going of clients, not
// what a shell session reports on its way out. A later client of a port
// joins the first one's session without a connection of its own, so each
// test that needs several connections gives each client its own port.
std::string configWith(const std::vector<PortSpec>& ports)
{
    std::string text = "(com=(logFName=(Corvd.log) logF=(1)) port=(";
    for (const PortSpec& port : ports)
        text += "i=(portNo=(" + std::to_string(port.portNo) + ") " + port.method + " stopF=(" +
                (port.stopped ? "1" : "0") + "))";
    return text + "))";
}

std::string withPort(const char* pattern, int portNo)
{
    char text[200];
    snprintf(text, sizeof text, pattern, portNo);
    return text;
}

std::string opened(int portNo) { return withPort("聴取ポート %d 番を開きました", portNo); }
std::string cannotOpen(int portNo) { return withPort("聴取ポート %d 番を開けません", portNo); }
std::string closed(int portNo) { return withPort("聴取ポート %d 番を閉じました", portNo); }
std::string cannotOpenError(int portNo)
{
    return withPort("聴取ポート %d 番を開けません。\r\nほかのプログラムが使用している可能性があります。", portNo);
}
std::string connected(int portNo) { return withPort("127.0.0.1 がポート %d に接続しました", portNo); }
std::string disconnected(int portNo) { return withPort("127.0.0.1 がポート %d から切断しました", portNo); }

class ConnectionEventsTest : public ProgramTest {
protected:
    ChildProcess& startServer(const std::vector<PortSpec>& ports)
    {
        folder.writeConfig(configWith(ports));
        return startProgram("Corvd.exe");
    }

    std::string logPath() const { return folder.file(logFileName); }

    bool logged(const std::string& text, Deadline deadline = Deadline())
    {
        return waitForFileContaining(logPath(), text, deadline);
    }

    // The texts of the log's lines, each checked for its time stamp.
    std::vector<std::string> loggedLines()
    {
        static const std::regex stamped(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d  ([\s\S]*)$)");
        std::vector<std::string> lines;
        std::string all = readFileBytes(logPath());
        for (size_t begin = 0; begin < all.size();) {
            size_t end = all.find("\r\n", begin);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(begin, end - begin);
            std::smatch match;
            if (std::regex_match(line, match, stamped)) lines.push_back(match[1]);
            else if (lines.empty()) ADD_FAILURE() << "no time stamp: " << line;
            else lines.back() += "\r\n" + line;  // a report of several lines
            begin = end + 2;
        }
        return lines;
    }

    int count(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : loggedLines()) n += line == text;
        return n;
    }

    void closeServer(ChildProcess& server)
    {
        HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(postClose(frame));
        EXPECT_EQ(server.waitExit(), std::optional<DWORD>(0));
    }
};

TEST_F(ConnectionEventsTest, LogBeginsWithTheStartAndThePortOpenedAndEndsWithTheEnd)
{
    int portNo = freeTcpPort();
    ChildProcess& server = startServer({{portNo}});
    ASSERT_TRUE(logged(opened(portNo)));
    std::vector<std::string> lines = loggedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(startedText, lines.front());
    EXPECT_EQ(1, count(opened(portNo)));

    closeServer(server);
    lines = loggedLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(closed(portNo), lines[lines.size() - 2]);
    EXPECT_EQ(endedText, lines.back());
}

TEST_F(ConnectionEventsTest, ClientThatConnectsAndLeavesIsLoggedWithItsAddress)
{
    int portNo = freeTcpPort();
    ChildProcess& server = startServer({{portNo}});
    TcpClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(logged(connected(portNo)));
    EXPECT_EQ(0, count(disconnected(portNo)));

    client.close();
    ASSERT_TRUE(logged(disconnected(portNo)));
    EXPECT_EQ(1, count(connected(portNo)));
    closeServer(server);
}

TEST_F(ConnectionEventsTest, SecondPortWithTheSameNumberFailsAndTheFirstKeepsListening)
{
    int portNo = freeTcpPort();
    ChildProcess& server = startServer({{portNo}, {portNo}});
    ASSERT_TRUE(logged(cannotOpen(portNo)));
    EXPECT_EQ(1, count(opened(portNo)));
    EXPECT_EQ(1, count(cannotOpen(portNo)));
    // The error report reaches the log too.
    EXPECT_TRUE(containsShiftJis(readFileBytes(logPath()), cannotOpenError(portNo))) << readFileBytes(logPath());

    TcpClient client;
    ASSERT_TRUE(client.connect(portNo));
    EXPECT_TRUE(logged(connected(portNo)));
    closeServer(server);
    EXPECT_EQ(1, count(closed(portNo))) << "only the opened port closes";
}

TEST_F(ConnectionEventsTest, StoppedPortWritesNothingAndAcceptsNothing)
{
    int stoppedPort = freeTcpPort();
    int openPort = freeTcpPort();
    ChildProcess& server = startServer({{stoppedPort, true}, {openPort}});
    // Ports open in list order: the stopped one has been dealt with.
    ASSERT_TRUE(logged(opened(openPort)));
    TcpClient client;
    EXPECT_FALSE(client.connect(stoppedPort, Deadline(std::chrono::milliseconds(1000))));

    closeServer(server);
    std::string log = readFileBytes(logPath());
    EXPECT_FALSE(containsShiftJis(log, withPort("聴取ポート %d ", stoppedPort))) << log;
    EXPECT_EQ(1, count(closed(openPort)));
}

TEST_F(ConnectionEventsTest, ClosingWithClientsConnectedDisconnectsThemFirst)
{
    int firstPort = freeTcpPort();
    int secondPort = freeTcpPort();
    ChildProcess& server = startServer({{firstPort}, {secondPort}});
    TcpClient first, second;
    ASSERT_TRUE(first.connect(firstPort));
    ASSERT_TRUE(second.connect(secondPort));
    ASSERT_TRUE(waitUntil([&] { return count(connected(firstPort)) == 1 && count(connected(secondPort)) == 1; }));

    closeServer(server);
    first.receiveUntilClosed();
    second.receiveUntilClosed();
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_TRUE(second.closedByPeer());
    std::vector<std::string> lines = loggedLines();
    ASSERT_GE(lines.size(), 5u);
    // The clients leave in either order, both before the ports close.
    std::vector<std::string> leaving = {lines[lines.size() - 5], lines[lines.size() - 4]};
    std::sort(leaving.begin(), leaving.end());
    std::vector<std::string> expected = {disconnected(firstPort), disconnected(secondPort)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, leaving);
    EXPECT_EQ(closed(firstPort), lines[lines.size() - 3]);
    EXPECT_EQ(closed(secondPort), lines[lines.size() - 2]);
    EXPECT_EQ(endedText, lines.back());
}

// The GUI thread sets clients up one at a time, with a pause after each; a
// crowd that arrives and leaves at once is still served in full.
TEST_F(ConnectionEventsTest, CrowdThatComesAndGoesAtOnceIsServedInFull)
{
    constexpr int clients = 20;
    int portNo = freeTcpPort();
    ChildProcess& server = startServer({{portNo, false, kNoLine}});
    ASSERT_TRUE(logged(opened(portNo)));
    {
        std::vector<std::unique_ptr<TcpClient>> crowd;
        for (int i = 0; i < clients; ++i) {
            crowd.push_back(std::make_unique<TcpClient>());
            ASSERT_TRUE(crowd.back()->connect(portNo));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return count(disconnected(portNo)) == clients; }));
    EXPECT_EQ(clients, count(connected(portNo)));

    TcpClient next;
    ASSERT_TRUE(next.connect(portNo));
    EXPECT_TRUE(waitUntil([&] { return count(connected(portNo)) == clients + 1; }));
    closeServer(server);
}

}  // namespace
