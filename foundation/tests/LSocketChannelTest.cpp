/*
 * Checks LSocketChannel, which pairs a loopback server with a client that reaches it through a
 * port number given as a text name. A shared counter hands out server ports starting from
 * kFirstPort. Tests set it with setNextChannelPort, and TearDown puts it back so that no test
 * depends on another. Error wording is captured where it matters, and LeakCheckedTest checks each
 * test for leaks.
 */
#include "foundation/network/LSocketChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/network/LSocket.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/Deadline.h"
#include "tests/support/LeakCheckedTest.h"

namespace corvane {
namespace {

using testing::waitUntil;

constexpr int kTimeout = 5000;

class LSocketChannelTest : public testing::LeakCheckedTest {
protected:
    void TearDown() override
    {
        setNextChannelPort(LSocketChannel::kFirstPort);
        LeakCheckedTest::TearDown();
    }
};

TEST_F(LSocketChannelTest, PortsRunUpFrom5900AndWrapAfter6000)
{
    struct Case {
        int start;
        std::vector<int> taken;
    } cases[] = {
        {5900, {5900, 5901, 5902}},
        {5999, {5999, 6000, 5900, 5901}},
        {6050, {6050, 5900}},  // set beyond the window: used once, then back
    };
    // The counter rises by one per take and wraps from 6000 back to 5900.
    for (const Case& c : cases) {
        setNextChannelPort(c.start);
        for (int expected : c.taken) EXPECT_EQ(expected, takeChannelPort()) << "from " << c.start;
    }
}

// Every port of the window is taken: the server end fails, and says why
// (each busy port alone is skipped without a word).
TEST_F(LSocketChannelTest, AWindowWithNoFreePortFailsAndSaysSo)
{
    constexpr int kBase = 47100;
    std::vector<std::unique_ptr<LSocket>> held;
    // Ports 47100 to 47199 are held one at a time, so that a whole window is blocked.
    for (int port = kBase; port < kBase + LSocketChannel::kPortWindow; ++port) {
        held.push_back(std::make_unique<LSocket>());
        ASSERT_EQ(port, held.back()->listenRange(port, 1, LSocket::kLoopbackAddress)) << "port " << port << " is busy";
    }
    testing::CapturedErrors errors;
    setNextChannelPort(kBase);
    LSocketChannel server;
    EXPECT_EQ(nullptr, server.createServer());
    EXPECT_TRUE(errors.contains("No free port for a channel from 47100 to 47199")) << errors.text();
    EXPECT_EQ(nullptr, server.listeningSocket());

    // One freed port is enough.
    held.back().reset();
    setNextChannelPort(kBase);
    const char* name = server.createServer();
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(LString(name).toInt(), kBase + LSocketChannel::kPortWindow - 1);
}

TEST_F(LSocketChannelTest, ServerAndClientExchangeBytes)
{
    LSocketChannel server, client;
    setNextChannelPort(LSocketChannel::kFirstPort);
    const char* name = server.createServer();
    ASSERT_NE(nullptr, name);
    int port = LString(name).toInt();
    EXPECT_GE(port, LSocketChannel::kFirstPort);
    EXPECT_LT(port, LSocketChannel::kFirstPort + LSocketChannel::kPortWindow);
    // createServer took kFirstPort, so the next take gives kFirstPort + 1.
    EXPECT_EQ(LSocketChannel::kFirstPort + 1, takeChannelPort()) << "one port taken per server";

    ASSERT_EQ(0, client.connectServer(name, kTimeout));
    ASSERT_EQ(0, server.acceptClient(kTimeout));
    EXPECT_TRUE(server.isOpen());
    EXPECT_TRUE(client.isOpen());

    client.setTimeout(kTimeout);
    server.setTimeout(kTimeout);
    EXPECT_EQ(kTimeout, server.getTimeout());
    EXPECT_EQ(5, client.write("hello"));
    LString got;
    EXPECT_EQ(5, server.read(got));
    EXPECT_EQ(LString("hello"), got);
    EXPECT_EQ(3, server.write("bye"));
    got.clear();
    EXPECT_EQ(3, client.read(got));
    EXPECT_EQ(LString("bye"), got);

    server.close();
    // The client must notice that the server end closed; isOpen turns false only once the close
    // arrives.
    EXPECT_TRUE(waitUntil([&] { return !client.isOpen(); }));
}

TEST_F(LSocketChannelTest, ServerListensOnLoopbackOnly)
{
    LSocketChannel server;
    ASSERT_NE(nullptr, server.createServer());
    ASSERT_NE(nullptr, server.listeningSocket());
    EXPECT_EQ(0x7F000001u, server.listeningSocket()->localAddress());
}

TEST_F(LSocketChannelTest, ServerSkipsPortsInUse)
{
    LSocket holder;
    // The held port lies somewhere from kFirstPort + 40 to + 89. The server must step past it and
    // still stay within one window.
    int taken = holder.listenRange(LSocketChannel::kFirstPort + 40, 50, LSocket::kLoopbackAddress);
    ASSERT_NE(0, taken);
    setNextChannelPort(taken);
    LSocketChannel server;
    const char* name = server.createServer();
    ASSERT_NE(nullptr, name);
    int port = LString(name).toInt();
    EXPECT_GT(port, taken);
    EXPECT_LT(port, taken + LSocketChannel::kPortWindow);
}

TEST_F(LSocketChannelTest, UnconnectedChannelMovesNothing)
{
    LSocketChannel channel;
    LString got;
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(0, channel.read(got));
    EXPECT_EQ(0, channel.write("x"));
    EXPECT_EQ(nullptr, channel.readableEvent());
    // acceptClient without a created server must fail instead of waiting.
    EXPECT_NE(0, channel.acceptClient(0)) << "no server created";
}

TEST_F(LSocketChannelTest, AcceptClientGivesUpAfterItsTimeout)
{
    LSocketChannel server;
    ASSERT_NE(nullptr, server.createServer());
    EXPECT_NE(0, server.acceptClient(50));
    EXPECT_FALSE(server.isOpen());
}

TEST_F(LSocketChannelTest, ConnectServerRejectsBadNames)
{
    // Null, empty, non-numeric, zero, trailing-junk and too-large names are all refused, and the
    // count check shows that none of them is reported as an error.
    for (const char* name : {static_cast<const char*>(nullptr), "", "abc", "0", "59x", "70000"}) {
        LSocketChannel client;
        EXPECT_NE(0, client.connectServer(name, 1000)) << (name ? name : "(null)");
        EXPECT_FALSE(client.isOpen());
    }
    EXPECT_EQ(0, reportedMessageCount());
}

}  // namespace
}  // namespace corvane
