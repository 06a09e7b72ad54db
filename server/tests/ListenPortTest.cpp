// Listen ports and connections, driven the way the server drives them: the
// test thread opens and closes ports, a stand-in GUI thread takes the
// clients the listeners hand over, and real TCP clients come and go.

#include "server/tests/PortTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/Deadline.h"
#include "tests/support/FunctionThread.h"
#include "server/ports/Connection.h"
#include "server/ports/ListenPort.h"
#include "server/app/ServerShutdown.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::FakeCommWindow;
using testing::FakeServerWindow;
using testing::kTestDeadlineMs;
using testing::TestClient;
using testing::waitUntil;

std::string format(const char* pattern, int number)
{
    LString text;
    text.appendFormat(pattern, number);
    return text.c_str();
}

std::string clientLine(const char* pattern, int port)
{
    LString text;
    text.appendFormat(pattern, "127.0.0.1", port);
    return text.c_str();
}

constexpr const char* kOpened = "聴取ポート %d 番を開きました";
constexpr const char* kCannotOpen = "聴取ポート %d 番を開けません";
constexpr const char* kClosed = "聴取ポート %d 番を閉じました";
constexpr const char* kCannotOpenError =
    "聴取ポート %d 番を開けません。\nほかのプログラムが使用している可能性があります。";
constexpr const char* kConnected = "%s がポート %d に接続しました\n";
constexpr const char* kDisconnected = "%s がポート %d から切断しました\n";

class ListenPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAcceptPause(0);
        registerServerWindow(&window);
        attachMessage(&events_);
    }

    void TearDown() override
    {
        ports_.clear();
        disconnectAll();
        EXPECT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
        withdrawServerWindow();
        detachMessage(&events_);
        setAcceptPause(100);
    }

    PortRecord* addRecord(int portNo, int stopF = 0, int portType = kPortShell)
    {
        auto* record = new PortRecord;
        record->portNo = portNo;
        record->stopF = stopF;
        record->portType = portType;
        record->openWindowF = 0;
        config.appendPort(record);
        return record;
    }

    ListenPort& open(PortRecord* record, int position = -1)
    {
        ports_.push_back(std::make_unique<ListenPort>(config, record, position));
        return *ports_.back();
    }

    void close(ListenPort& port)
    {
        for (auto it = ports_.begin(); it != ports_.end(); ++it) {
            if (it->get() == &port) {
                ports_.erase(it);
                return;
            }
        }
    }

    std::string events()
    {
        LLock hold(libraryLock());
        return std::string(events_.text().c_str(), events_.text().length());
    }

    int occurrences(const std::string& text)
    {
        std::string all = events();
        int count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
        return count;
    }

    bool waitForEvent(const std::string& text, int times = 1)
    {
        return waitUntil([&] { return occurrences(text) >= times; }, kTestDeadlineMs);
    }

    ServerConfig config{"unused.cfg"};
    FakeServerWindow window;

private:
    LStringStream events_;
    std::vector<std::unique_ptr<ListenPort>> ports_;
};

TEST_F(ListenPortTest, OpeningAndClosingWriteTheirLinesAndShowTheRow)
{
    int portNo = testing::freeTcpPort();
    ListenPort& port = open(addRecord(portNo), 3);
    EXPECT_EQ(ListenPort::kPortListening, port.portState());
    EXPECT_STREQ("聴取中", port.stateText());
    EXPECT_EQ(format(kOpened, portNo), events());
    ASSERT_EQ(1u, window.rows().size());
    EXPECT_TRUE(window.rows()[0].listening);
    EXPECT_EQ(3, window.rows()[0].position);

    close(port);
    EXPECT_EQ(format(kOpened, portNo) + format(kClosed, portNo), events());
    EXPECT_TRUE(window.rows().empty());
    EXPECT_EQ(0, config.portCount()) << "the record goes with its port";
    EXPECT_EQ(0, listenPortCount());
    TestClient client;
    EXPECT_FALSE(client.connect(portNo)) << "nobody listens any more";
}

TEST_F(ListenPortTest, SecondRecordOnTheSamePortFailsAndTheFirstKeepsListening)
{
    CapturedErrors errors;
    int portNo = testing::freeTcpPort();
    ListenPort& first = open(addRecord(portNo));
    ListenPort& second = open(addRecord(portNo));

    EXPECT_EQ(ListenPort::kPortFailed, second.portState());
    EXPECT_STREQ("失敗", second.stateText());
    EXPECT_TRUE(errors.contains(format(kCannotOpenError, portNo).c_str())) << errors.text();
    EXPECT_EQ(format(kOpened, portNo) + format(kCannotOpen, portNo), events());
    ASSERT_EQ(2u, window.rows().size());
    EXPECT_FALSE(window.rows()[1].listening);
    EXPECT_EQ(2, config.portCount()) << "a failed port keeps its record";

    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    EXPECT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
    EXPECT_EQ(ListenPort::kPortListening, first.portState());

    // Only an opened port reports its closing.
    close(second);
    EXPECT_EQ(0, occurrences(format(kClosed, portNo)));
}

TEST_F(ListenPortTest, StoppedPortNeitherOpensNorAcceptsNorWritesALine)
{
    int portNo = testing::freeTcpPort();
    ListenPort& port = open(addRecord(portNo, 1));
    EXPECT_EQ(ListenPort::kPortStopped, port.portState());
    EXPECT_STREQ("停止", port.stateText());
    EXPECT_FALSE(port.isRunning()) << "a stopped port starts no thread";
    ASSERT_EQ(1u, window.rows().size());
    EXPECT_FALSE(window.rows()[0].listening);

    TestClient client;
    EXPECT_FALSE(client.connect(portNo));
    close(port);
    EXPECT_EQ("", events());
}

// Every kind of session keeps its client until the client leaves.
TEST_F(ListenPortTest, ClientThatComesAndGoesIsAnnouncedAndForgotten)
{
    for (int portType : {int(kPortShell), int(kPortSerial), int(kPortTerminal), 7}) {
        SCOPED_TRACE(portType);
        int portNo = testing::freeTcpPort();
        ListenPort& port = open(addRecord(portNo, 0, portType));
        TestClient client;
        ASSERT_TRUE(client.connect(portNo));
        ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
        EXPECT_EQ(1, connectionCount());
        EXPECT_EQ(0, occurrences(clientLine(kDisconnected, portNo))) << "the session waits for its client";

        client.close();
        EXPECT_TRUE(waitForEvent(clientLine(kDisconnected, portNo)));
        EXPECT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
        close(port);
    }
}

TEST_F(ListenPortTest, DisconnectAllEndsEveryClientAndEmptiesTheRegistry)
{
    int portNo = testing::freeTcpPort();
    open(addRecord(portNo));
    TestClient clients[3];
    for (TestClient& client : clients) ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo), 3));
    ASSERT_EQ(3, liveConnectionCount());

    disconnectAll();
    for (TestClient& client : clients) EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
    EXPECT_EQ(3, occurrences(clientLine(kDisconnected, portNo)));
    EXPECT_EQ(3, window.removedConnections.load());
}

TEST_F(ListenPortTest, ConnectionKeepsTheRecordItConnectedWith)
{
    int portNo = testing::freeTcpPort();
    PortRecord* record = addRecord(portNo);
    record->exitCmd = "bye";
    open(record);
    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
    Connection* connection = connectionAt(0);
    ASSERT_NE(nullptr, connection);

    // The operator edits the port: the connected client keeps its copy.
    record->exitCmd = "quit";
    std::unique_ptr<PortRecord> copy;
    ASSERT_TRUE(withLiveConnection(connection, [&](Connection& c) { copy.reset(c.getRecordCopy()); }));
    EXPECT_STREQ("bye", copy->exitCmd.c_str());

    // Its own method may be replaced; the caller keeps what it passed.
    PortRecord replacement;
    replacement.portNo = portNo;
    replacement.exitCmd = "logout";
    replacement.ctrlCCode = "\\x05";
    replacement.decodeKeys();
    ASSERT_TRUE(withLiveConnection(connection, [&](Connection& c) { c.setRecord(replacement); }));
    replacement.exitCmd = "changed later";
    ASSERT_TRUE(withLiveConnection(connection, [&](Connection& c) { copy.reset(c.getRecordCopy()); }));
    EXPECT_STREQ("logout", copy->exitCmd.c_str());
    EXPECT_STREQ("\x05", copy->ctrlCKey.c_str()) << "derived values come with the copy";

    client.close();
    ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
    EXPECT_FALSE(withLiveConnection(connection, [](Connection&) {})) << "a gone connection is not touched";
}

// The operator may delete a port while its clients stay, and the exit
// routine gives up waiting for connections after a while: a connection
// finds its record gone rather than freed, and keeps the configuration
// alive until it has ended.
TEST_F(ListenPortTest, AConnectionOutlivesItsPortRecordAndHoldsTheConfiguration)
{
    int portNo = testing::freeTcpPort();
    auto shared = std::make_shared<ServerConfig>("unused.cfg");
    auto* record = new PortRecord;
    record->portNo = portNo;
    record->portType = kPortTerminal;
    record->openWindowF = 0;
    shared->appendPort(record);
    auto port = std::make_unique<ListenPort>(*shared, record);
    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
    Connection* connection = connectionAt(0);
    auto sourceFound = [&] {
        bool found = false;
        EXPECT_TRUE(withLiveConnection(connection, [&](Connection& c) {
            found = c.withSourceRecord([&](PortRecord& source) { EXPECT_EQ(source.portNo, portNo); });
        }));
        return found;
    };
    EXPECT_TRUE(sourceFound());
    port.reset();  // closing the port deletes its record
    EXPECT_FALSE(sourceFound());

    std::weak_ptr<ServerConfig> watch = shared;
    shared.reset();  // what the exit routine does after its wait
    EXPECT_FALSE(watch.expired()) << "the connection still reads it";
    client.close();
    ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
    // Let go as the connection's very last act, just after the registry.
    EXPECT_TRUE(waitUntil([&] { return watch.expired(); }, kTestDeadlineMs));
}

TEST_F(ListenPortTest, CommunicationWindowOpensWithTheClientAndClosesAfterIt)
{
    int portNo = testing::freeTcpPort();
    PortRecord* record = addRecord(portNo);
    record->openWindowF = 1;
    open(record);
    int aliveBefore = FakeCommWindow::alive;
    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
    ASSERT_EQ(1u, window.madeWindows().size());
    FakeCommWindow* commWindow = window.madeWindows()[0];

    int closeRequestsBefore = FakeCommWindow::closeRequests;
    ASSERT_TRUE(forceDisconnectAt(0));
    EXPECT_EQ("切断中", commWindow->currentCaption());
    EXPECT_TRUE(client.closedByPeer());
    ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
    // Asked to close at once, released a little later.
    EXPECT_EQ(closeRequestsBefore + 1, FakeCommWindow::closeRequests.load());
    EXPECT_TRUE(waitUntil([&] { return FakeCommWindow::alive == aliveBefore; }, kTestDeadlineMs));
}

TEST_F(ListenPortTest, CommunicationWindowOnDemandReplacesOneTheOperatorClosed)
{
    int portNo = testing::freeTcpPort();
    open(addRecord(portNo));  // no window on connect
    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(waitForEvent(clientLine(kConnected, portNo)));
    EXPECT_TRUE(window.madeWindows().empty());
    Connection* connection = connectionAt(0);
    ASSERT_NE(nullptr, connection);

    auto openWindow = [&] {
        window.gui.runHere([&] { withLiveConnection(connection, [](Connection& c) { c.openCommWindow(); }); });
    };
    openWindow();
    ASSERT_EQ(1u, window.madeWindows().size());
    FakeCommWindow* first = window.madeWindows()[0];
    EXPECT_EQ(1, first->restored.load());

    openWindow();  // still open: brought forward
    EXPECT_EQ(1u, window.madeWindows().size());
    EXPECT_EQ(2, first->restored.load());

    int aliveBefore = FakeCommWindow::alive;
    first->ready = false;  // the operator closed it
    openWindow();
    ASSERT_EQ(2u, window.madeWindows().size());
    EXPECT_EQ(aliveBefore, FakeCommWindow::alive.load()) << "the stale object is destroyed";
    EXPECT_EQ(1, window.madeWindows()[1]->restored.load());
}

// While a port's terminal session runs, a new client of the port joins it
// instead of getting a connection of its own; once the session has ended,
// the port's record no longer names it and the next client starts anew.
TEST_F(ListenPortTest, ClientOfAPortWithARunningTerminalSessionJoinsIt)
{
    int portNo = testing::freeTcpPort();
    PortRecord* record = addRecord(portNo, 0, kPortTerminal);
    open(record);
    auto running = [&] {
        LLock hold(record->lock);
        return record->terminalSession;
    };
    testing::TcpClient first;
    ASSERT_TRUE(first.connect(portNo));
    ASSERT_TRUE(waitUntil([&] { return running() != nullptr; }, kTestDeadlineMs));

    testing::TcpClient joining;
    ASSERT_TRUE(joining.connect(portNo));
    ASSERT_TRUE(joining.send("[j]"));
    ASSERT_EQ(first.receiveUntil("[j]"), "[j]");
    EXPECT_EQ(1, connectionCount());
    EXPECT_EQ(1, occurrences(clientLine(kConnected, portNo)));

    first.close();
    joining.receiveUntilClosed();
    EXPECT_TRUE(joining.closedByPeer()) << "joined clients end with their session";
    EXPECT_TRUE(waitUntil([&] { return running() == nullptr; }, kTestDeadlineMs));
    ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));

    TestClient next;
    ASSERT_TRUE(next.connect(portNo));
    EXPECT_TRUE(waitForEvent(clientLine(kConnected, portNo), 2)) << "a session of its own, not a join";
}

TEST_F(ListenPortTest, ClientIsRefusedOnceTheMainWindowIsGone)
{
    int portNo = testing::freeTcpPort();
    open(addRecord(portNo));
    withdrawServerWindow();
    TestClient late;
    ASSERT_TRUE(late.connect(portNo));
    EXPECT_TRUE(late.closedByPeer());
    EXPECT_EQ(0, connectionCount());
    EXPECT_EQ(0, occurrences(clientLine(kConnected, portNo)));
}

// The listener waits for the GUI thread; closing its port must not wait for
// a GUI thread that is busy (or is the one closing the port).
TEST_F(ListenPortTest, ClosingAPortWhoseListenerWaitsForABusyGuiThreadDoesNotHang)
{
    int portNo = testing::freeTcpPort();
    ListenPort& port = open(addRecord(portNo));
    LEvent release(true);
    LFunctionTask busy([&] { release.waitPlain(kTestDeadlineMs); });
    window.gui.postTask(&busy, 0);

    TestClient client;
    ASSERT_TRUE(client.connect(portNo));
    std::atomic<bool> closed{false};
    testing::FunctionThread closer([&](testing::FunctionThread&) {
        close(port);
        closed = true;
    });
    ASSERT_TRUE(closer.start());
    EXPECT_TRUE(waitUntil([&] { return closed.load(); }, kTestDeadlineMs));
    release.set();
    WaitForSingleObject(busy.doneEvent(), kTestDeadlineMs);

    EXPECT_TRUE(client.closedByPeer()) << "the client nobody took is refused";
    EXPECT_EQ(0, connectionCount());
}

// Whether a connection serves the client at `clientPort`.
bool isServed(int clientPort)
{
    for (int i = 0; i < connectionCount(); ++i) {
        bool found = false;
        withLiveConnection(connectionAt(i),
                           [&](Connection& c) { found = c.socket() && c.socket()->remotePort() == clientPort; });
        if (found) return true;
    }
    return false;
}

// Clients that connect and drop at once, many together and round after
// round, must leave no connection, thread, socket or handle behind, and the
// port must go on serving.
TEST_F(ListenPortTest, FloodOfClientsThatDropAtOnceLeavesNothingBehind)
{
    constexpr int kClients = 200;
    constexpr int kRounds = 3;
    constexpr int kHandleSlack = 10;
    int portNo = testing::freeTcpPort();
    open(addRecord(portNo));
    // One client first, so that what the system sets up once for a socket
    // server is not taken for a leak.
    {
        TestClient first;
        ASSERT_TRUE(first.connect(portNo));
        ASSERT_TRUE(waitUntil([&] { return isServed(first.localPort()); }, kTestDeadlineMs));
    }
    ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
    const int threadsBefore = threadCount();
    const int socketsBefore = openSocketCount();
    const int handlesBefore = testing::openHandleCount();
    ASSERT_GT(handlesBefore, 0);

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        int announcedBefore = occurrences(clientLine(kConnected, portNo));
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<TestClient>());
            ASSERT_TRUE(clients.back()->connect(portNo)) << "client " << i;
        }
        // Half leave politely, half with a reset (the system may drop those
        // before the server accepts them).
        for (int i = 0; i < kClients; ++i) clients[i]->close(i % 2 == 1);

        // Clients are taken in order: once the last one is served, every
        // earlier one has been set up.
        TestClient last;
        ASSERT_TRUE(last.connect(portNo));
        ASSERT_TRUE(waitUntil([&] { return isServed(last.localPort()); }, kTestDeadlineMs));
        last.close();
        ASSERT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
        int announced = occurrences(clientLine(kConnected, portNo)) - announcedBefore;
        EXPECT_GE(announced, kClients / 2 + 1);
        EXPECT_EQ(occurrences(clientLine(kConnected, portNo)), occurrences(clientLine(kDisconnected, portNo)));
    }
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsBefore; }, kTestDeadlineMs)) << threadCount();
    EXPECT_EQ(socketsBefore, openSocketCount());
    // Wine keeps a few handles of its own when sockets come and go in
    // numbers; a handle left per client would show as hundreds.
    int handlesAfter = 0;
    EXPECT_TRUE(waitUntil([&] { return (handlesAfter = testing::openHandleCount()) <= handlesBefore + kHandleSlack; },
                          kTestDeadlineMs))
        << handlesBefore << " handles before, " << handlesAfter << " after";

    TestClient next;
    ASSERT_TRUE(next.connect(portNo));
    EXPECT_TRUE(waitUntil([&] { return isServed(next.localPort()); }, kTestDeadlineMs));
}

}  // namespace
}  // namespace corvane
