/*
 * Tests LSocket over the loopback interface: binding a port from a range, connecting, reading and
 * writing with time-outs, and how a close, the peer's loss, a thread stop or an inheriting child
 * process affects connections and blocked calls. A few HostAddress helpers are checked at the end.
 * Most tests build a SocketPair, whose connect yields a connected client, an accepted server and
 * the listening socket. They drive one end from a FunctionThread while the test thread polls with
 * waitUntil. readAll and writeAll wrap the partial-transfer loops several tests share.
 */
#include "foundation/network/LSocket.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/network/HostAddress.h"
#include "foundation/processes/LJobObject.h"
#include "foundation/processes/LProcess.h"
#include "foundation/reporting/ErrorReporter.h"
#include "tests/support/SocketPair.h"
#include "tests/support/Deadline.h"
#include "tests/support/LeakCheckedTest.h"
#include "tests/support/FunctionThread.h"

namespace corvane {
namespace {

using testing::FunctionThread;
using testing::kTestPortBase;
using testing::kTestPortWindow;
using testing::SocketPair;
using testing::waitUntil;

// Milliseconds allowed for waits and stops that normally end far sooner; being large, it only
// limits how long a broken test hangs.
constexpr int kGenerous = 10000;
constexpr uint32_t kLoopback = 0x7F000001;

// Every test must leave no socket open and no thread running.
using LSocketTest = testing::LeakCheckedTest;

// Reads until count bytes came or nothing comes within the time-out.
LString readAll(LSocket& socket, int count)
{
    LString got;
    // Each read asks only for the bytes still missing and appends them; a return of 0 or less ends
    // the loop, so the result can be short. Example: count 3000 with 1460 already read asks for
    // 1540.
    while (got.length() < count && socket.read(got, count - got.length()) > 0) {}
    return got;
}

// Writes everything, retrying partial sends; false when the socket closed.
bool writeAll(LSocket& socket, const char* data, int count)
{
    int sent = 0;
    while (sent < count) {
        int n = socket.write(data + sent, count - sent);
        // A 0 with the socket still open is a stall and is retried; only a 0 from a closed socket
        // means the peer has gone.
        if (n == 0 && !socket.isOpen()) return false;
        sent += n;
    }
    return true;
}

TEST_F(LSocketTest, ListenRangeSkipsPortsInUse)
{
    LSocket first, second;
    // listenRange returns the port it bound, or 0 when no port in the window was free.
    int taken = first.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    ASSERT_NE(0, taken);
    int next = second.listenRange(taken, kTestPortWindow, LSocket::kLoopbackAddress);
    EXPECT_GT(next, taken);
    EXPECT_LT(next, taken + kTestPortWindow);
    int bound = 0;
    EXPECT_EQ(kLoopback, second.localAddress(&bound));
    EXPECT_EQ(next, bound);
}

TEST_F(LSocketTest, ListenRangeFailsWhenNoPortIsFree)
{
    LSocket first, second;
    int taken = first.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    ASSERT_NE(0, taken);
    // A window of one port that is already taken leaves nothing to try: the call returns 0 and
    // leaves no handle and no running thread behind.
    EXPECT_EQ(0, second.listenRange(taken, 1, LSocket::kLoopbackAddress));
    EXPECT_FALSE(second.hasSocket());
    EXPECT_FALSE(second.isRunning());
    // A port in use is routine, not an error.
    EXPECT_EQ(0, reportedMessageCount());
}

TEST_F(LSocketTest, BothEndsKnowTheirPeer)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    // connect adds three sockets (client, accepted server, listening) and three threads; the
    // threads may still be starting, hence waitUntil.
    EXPECT_TRUE(waitUntil([&] { return threadCount() == threads_ + 3; }));
    EXPECT_EQ(sockets_ + 3, openSocketCount());
    int clientPort = 0;
    pair.client.localAddress(&clientPort);
    // Each end's remote port is the other's local port: the server sees the client's system-chosen
    // port, the client sees pair.port.
    EXPECT_EQ(kLoopback, pair.server->remoteAddress());
    EXPECT_EQ(clientPort, pair.server->remotePort());
    EXPECT_EQ(kLoopback, pair.client.remoteAddress());
    EXPECT_EQ(pair.port, pair.client.remotePort());
    EXPECT_TRUE(pair.client.isConnected());
}

TEST_F(LSocketTest, ConnectToAPortNobodyListensOnFailsWithinItsTimeout)
{
    // Bound but not listening: refused, and no other program can take it
    // meanwhile.
    LSocket bound;
    ASSERT_TRUE(bound.open(0, LSocket::kLoopbackAddress));
    int port = 0;
    bound.localAddress(&port);
    ASSERT_NE(0, port);
    constexpr int kTimeout = 2000;
    LSocket client;
    DWORD start = GetTickCount();
    // A return of 1 is failure; the refusal should come well before the time-out.
    EXPECT_EQ(1, client.connect("127.0.0.1", port, kTimeout));
    // Whole seconds are counted, so allow the next second and some slack.
    EXPECT_LT(GetTickCount() - start, static_cast<DWORD>(kTimeout + 3000));
    EXPECT_FALSE(client.hasSocket());
    EXPECT_FALSE(client.isOpen());
}

TEST_F(LSocketTest, ConnectRefusesWhatItCannotTry)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    EXPECT_EQ(1, pair.client.connect("127.0.0.1", pair.port, 1000)) << "already open";
    EXPECT_TRUE(pair.client.isOpen());
    // An empty host and an octet above 255 both resolve to 0, so connect fails without leaving a
    // handle.
    for (const char* host : {"", "999.0.0.1"}) {
        LSocket client;
        EXPECT_EQ(1, client.connect(host, pair.port, 1000)) << host;
        EXPECT_FALSE(client.hasSocket());
    }
}

TEST_F(LSocketTest, ReadWithTimeoutZeroReturnsAtOnce)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    // An accepted socket starts with time-out 0, so a read with nothing waiting returns 0 at once
    // and does not close the connection.
    ASSERT_EQ(0, pair.server->getTimeout());
    LString got;
    DWORD start = GetTickCount();
    EXPECT_EQ(0, pair.server->read(got));
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_TRUE(pair.server->isOpen());
}

TEST_F(LSocketTest, ReadWaitsForDataThatIsOnItsWay)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    // Set before the writer starts, so the read waits for the bytes instead of returning 0 at
    // once.
    pair.server->setTimeout(kGenerous);
    FunctionThread writer([&](FunctionThread&) { pair.client.write("ping"); });
    ASSERT_TRUE(writer.start());
    LString got;
    EXPECT_EQ(4, pair.server->read(got));
    EXPECT_EQ(LString("ping"), got);
}

TEST_F(LSocketTest, PeerCloseTurnsIsOpenFalse)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    pair.client.close();
    EXPECT_FALSE(pair.client.isOpen());
    EXPECT_TRUE(waitUntil([&] { return !pair.server->isOpen(); }));
    LString got;
    // Once the peer has gone, read and write move nothing and the remote address reads 0.
    EXPECT_EQ(0, pair.server->read(got));
    EXPECT_EQ(0, pair.server->write("late"));
    EXPECT_EQ(0u, pair.server->remoteAddress());
}

TEST_F(LSocketTest, AChildStartedWithInheritanceDoesNotHoldTheConnectionOpen)
{
    // A shell started with handle inheritance, and the program it starts,
    // would otherwise keep a copy of every socket: the peer would then never
    // see our close while the program runs.
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    LJobObject job;
    LProcess shell;
    // Inheritance is switched on so the child could copy this process's sockets; the test passes
    // only if those copies do not keep the connection alive.
    shell.setInheritHandles(true);
    shell.setCreationFlags(CREATE_NO_WINDOW);
    shell.setJob(&job);
    ASSERT_EQ(0, shell.start("cmd.exe /c ping -n 60 127.0.0.1"));
    // Every server-side socket of this process is closed, so only a copy held by the child could
    // keep the client's side open.
    pair.server->close();
    pair.listening.close();
    EXPECT_TRUE(waitUntil([&] { return !pair.client.isOpen(); })) << "the child holds the connection";
    // The shell must still be running for the check above to mean anything; kill ends it so no
    // process outlives the test.
    EXPECT_TRUE(shell.isRunning());
    shell.kill();
}

TEST_F(LSocketTest, BlockedReadEndsWhenThePeerCloses)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    pair.server->setTimeout(-1);
    std::atomic<bool> reading{false};
    std::atomic<int> result{-1};
    FunctionThread reader([&](FunctionThread&) {
        LString got;
        // Set just before read, so the close comes once the reader is about to block; result
        // starts at -1 to tell a pending read from one that returned 0.
        reading = true;
        result = pair.server->read(got);
    });
    ASSERT_TRUE(reader.start());
    ASSERT_TRUE(waitUntil([&] { return reading.load(); }));
    pair.client.close();
    EXPECT_TRUE(waitUntil([&] { return result == 0; }));
}

TEST_F(LSocketTest, CloseFromAnotherThreadEndsABlockedRead)
{
    // How a forced disconnect reaches a session waiting for its client.
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    pair.server->setTimeout(-1);
    std::atomic<bool> reading{false};
    std::atomic<int> result{-1};
    FunctionThread reader([&](FunctionThread&) {
        LString got;
        reading = true;
        result = pair.server->read(got);
    });
    ASSERT_TRUE(reader.start());
    ASSERT_TRUE(waitUntil([&] { return reading.load(); }));
    // The close from this thread must both release the reader with 0 and reach the client as an
    // ended connection.
    pair.server->close();
    EXPECT_TRUE(waitUntil([&] { return result == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !pair.client.isOpen(); }));
}

TEST_F(LSocketTest, StopEndsABlockedReadOfTheStoppedThread)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    pair.server->setTimeout(-1);
    std::atomic<bool> reading{false};
    std::atomic<bool> returned{false};
    FunctionThread reader([&](FunctionThread&) {
        LString got;
        reading = true;
        pair.server->read(got);
        returned = true;
    });
    ASSERT_TRUE(reader.start());
    ASSERT_TRUE(waitUntil([&] { return reading.load(); }));
    reader.stop(kGenerous);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(pair.server->isOpen());
}

TEST_F(LSocketTest, BytesSentJustBeforeThePeerClosesAreNotLost)
{
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    LString data;
    for (int i = 0; i < 3000; ++i) data.appendChar('a' + i % 26);
    ASSERT_TRUE(writeAll(pair.client, data.data(), data.length()));
    pair.client.close();
    // Windows may report the end of the connection before the data is read
    // (Wine does not); either way the reader gets everything.
    waitUntil([&] { return !pair.server->hasSocket(); }, 200);
    pair.server->setTimeout(1000);
    LString got = readAll(*pair.server, data.length());
    EXPECT_EQ(data.length(), got.length());
    EXPECT_TRUE(got == data);
    EXPECT_TRUE(waitUntil([&] { return !pair.server->isOpen(); }));
}

TEST_F(LSocketTest, LargeBufferMakesARoundTrip)
{
    constexpr int kSize = 2 * 1024 * 1024;
    SocketPair pair;
    ASSERT_TRUE(pair.connect());
    LString data;
    // The i / 4096 term shifts the pattern in each 4096-byte stretch, so data landing at the wrong
    // offset fails the comparison.
    for (int i = 0; i < kSize; ++i) data.appendChar(static_cast<char>((i * 7 + i / 4096) & 255));
    pair.client.setTimeout(1000);
    pair.server->setTimeout(1000);
    // The server echoes; the client writes from one thread and reads here.
    FunctionThread echo([&](FunctionThread& self) {
        int echoed = 0;
        while (echoed < kSize && !self.stopRequested() && pair.server->isOpen()) {
            LString chunk;
            if (pair.server->read(chunk, 65536) > 0 && writeAll(*pair.server, chunk.data(), chunk.length()))
                echoed += chunk.length();
        }
    });
    FunctionThread writer([&](FunctionThread&) { writeAll(pair.client, data.data(), kSize); });
    ASSERT_TRUE(echo.start());
    ASSERT_TRUE(writer.start());
    LString back;
    DWORD start = GetTickCount();
    while (back.length() < kSize && GetTickCount() - start < 60000u) pair.client.read(back, kSize - back.length());
    ASSERT_EQ(kSize, back.length());
    EXPECT_EQ(0, std::memcmp(data.data(), back.data(), kSize));
}

TEST_F(LSocketTest, AcceptGivesUpAfterItsTimeout)
{
    LSocket listening;
    ASSERT_NE(0, listening.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress));
    EXPECT_EQ(nullptr, listening.accept(50));
    EXPECT_TRUE(listening.hasSocket());
}

TEST_F(LSocketTest, StopEndsAnAcceptWithoutLimit)
{
    LSocket listening;
    ASSERT_NE(0, listening.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress));
    std::atomic<bool> accepting{false};
    std::atomic<bool> returned{false};
    FunctionThread acceptor([&](FunctionThread&) {
        accepting = true;
        // With -1 accept has no limit; only the thread's stop can end it, and then it returns
        // null.
        EXPECT_EQ(nullptr, listening.accept(-1));
        returned = true;
    });
    ASSERT_TRUE(acceptor.start());
    ASSERT_TRUE(waitUntil([&] { return accepting.load(); }));
    acceptor.stop(kGenerous);
    EXPECT_TRUE(returned);
}

TEST_F(LSocketTest, ClosedSocketMovesNothing)
{
    LSocket socket;
    LString got;
    EXPECT_FALSE(socket.isOpen());
    // A socket never opened answers read, write, accept and localAddress with 0 or null, and close
    // on it is accepted.
    EXPECT_EQ(0, socket.read(got));
    EXPECT_EQ(0, socket.write("x"));
    EXPECT_EQ(nullptr, socket.accept(0));
    EXPECT_EQ(0u, socket.localAddress());
    socket.close();
}

TEST(HostAddressTest, ResolvesDottedAddressesAndNames)
{
    struct Case {
        const char* host;
        uint32_t address;
    } cases[] = {
        {"127.0.0.1", kLoopback}, {"10.1.2.3", 0x0A010203}, {"localhost", kLoopback}, {"", 0},
        {"999.0.0.1", 0},         {"1.2.3", 0x01020003},
    };
    // A short dotted form puts its last part in the low 16 bits: 1.2.3 gives 0x01020003.
    for (const Case& c : cases) EXPECT_EQ(c.address, resolveHost(c.host)) << c.host;
    // resolveHost must release its Winsock use when done, leaving the user count at 0.
    EXPECT_EQ(0, winsockUserCount());
}

TEST(HostAddressTest, LocalHostHasANameAndAnAddress)
{
    LString name;
    uint32_t address = localHostAddress(&name);
    EXPECT_FALSE(name.empty());
    EXPECT_NE(0u, address);
}

TEST(HostAddressTest, DottedAddress)
{
    EXPECT_EQ(LString("192.168.0.255"), dottedAddress(0xC0A800FF));
    EXPECT_EQ(LString("0.0.0.0"), dottedAddress(0));
}

}  // namespace
}  // namespace corvane
