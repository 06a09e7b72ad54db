/*
 * Checks LListener, which binds a port from a given range and hands each accepted connection to
 * onAccept. CollectingListener keeps those sockets under a lock because onAccept is called from
 * the listener's own loop while the test reads counts. For the same reason, tests poll with
 * waitUntil instead of checking at once. LeakCheckedTest wraps each test.
 */
#include "foundation/network/LListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/network/LSocket.h"
#include "tests/support/SocketPair.h"
#include "tests/support/Deadline.h"
#include "tests/support/LeakCheckedTest.h"

namespace corvane {
namespace {

using testing::kConnectTimeout;
using testing::kTestPortBase;
using testing::kTestPortWindow;
using testing::waitUntil;

// Keeps every client it is given.
class CollectingListener : public LListener {
public:
    using LListener::LListener;
    // close() runs here, before the list and lock are destroyed, so the accept loop cannot reach
    // onAccept on a half-destroyed object.
    ~CollectingListener() override { close(); }

    void onAccept(LSocket* socket) override
    {
        LLock lock(lock_);
        // Each socket's ownership passes to the list here; unique_ptr frees them when the listener
        // goes.
        accepted_.emplace_back(socket);
    }
    int acceptedCount()
    {
        LLock lock(lock_);
        return static_cast<int>(accepted_.size());
    }
    std::set<int> remotePorts()
    {
        LLock lock(lock_);
        std::set<int> ports;
        for (auto& socket : accepted_) ports.insert(socket->remotePort());
        return ports;
    }

private:
    LCriticalSection lock_;
    std::vector<std::unique_ptr<LSocket>> accepted_;
};

using LListenerTest = testing::LeakCheckedTest;

TEST_F(LListenerTest, AcceptsSeveralClients)
{
    constexpr int kClients = 4;
    CollectingListener listener(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    int port = listener.start();
    ASSERT_NE(0, port);
    EXPECT_EQ(LListener::kListening, listener.state());
    EXPECT_EQ(port, listener.boundPort());

    LSocket clients[kClients];
    std::set<int> clientPorts;
    for (LSocket& client : clients) {
        ASSERT_EQ(0, client.connect("127.0.0.1", port, kConnectTimeout));
        int local = 0;
        client.localAddress(&local);
        clientPorts.insert(local);
    }
    ASSERT_TRUE(waitUntil([&] { return listener.acceptedCount() == kClients; }));
    // Each client's local port must be the remote port of one accepted socket, which shows that
    // these exact connections were accepted.
    EXPECT_EQ(clientPorts, listener.remotePorts());
}

TEST_F(LListenerTest, FailsOnAPortInUse)
{
    LSocket holder;
    int taken = holder.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    ASSERT_NE(0, taken);
    // A range of one taken port leaves nowhere to go, so start returns 0, the state becomes
    // kFailed and the loop ends.
    CollectingListener listener(taken, 1, LSocket::kLoopbackAddress);
    EXPECT_EQ(0, listener.start());
    EXPECT_EQ(LListener::kFailed, listener.state());
    EXPECT_EQ(0, listener.boundPort());
    EXPECT_TRUE(waitUntil([&] { return !listener.isRunning(); }));
}

TEST_F(LListenerTest, TakesTheNextPortOfItsRange)
{
    LSocket holder;
    int taken = holder.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    ASSERT_NE(0, taken);
    CollectingListener listener(taken, kTestPortWindow, LSocket::kLoopbackAddress);
    int port = listener.start();
    EXPECT_GT(port, taken);
    LSocket client;
    EXPECT_EQ(0, client.connect("127.0.0.1", port, kConnectTimeout));
    EXPECT_TRUE(waitUntil([&] { return listener.acceptedCount() == 1; }));
}

TEST_F(LListenerTest, CloseEndsTheAcceptLoopAndFreesThePort)
{
    CollectingListener listener(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
    int port = listener.start();
    ASSERT_NE(0, port);
    // The port must be bindable again straight after close, so close has to release the listening
    // socket and not only stop the loop.
    listener.close();
    EXPECT_FALSE(listener.isRunning());
    LSocket again;
    EXPECT_EQ(port, again.listenRange(port, 1, LSocket::kLoopbackAddress));
}

}  // namespace
}  // namespace corvane
