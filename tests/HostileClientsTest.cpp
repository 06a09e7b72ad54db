// One client must not hurt the server, its other clients or the operator:
// the real Corvd.exe with communication windows open, clients that flood,
// never read, never end a line or never leave, and all the while the main
// window answers and a well-behaved client is served.
#include "tests/support/ShellServerTest.h"
#include "tests/support/ServerWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RemoteControls.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

// A text file of `bytes` bytes in lines of 100, each numbered, so that a
// reader can tell a lost or repeated line.
std::string numberedLines(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 100);
    for (int line = 0; text.size() < bytes; ++line) {
        char head[16];
        snprintf(head, sizeof head, "%08d ", line);
        text += head;
        text.append(89, 'a' + line % 26);
        text += "\r\n";
    }
    return text;
}

// Keeps sending what `next` makes on a socket of its own thread, without
// ever reading, until `total` bytes have gone or it is stopped. A server
// that pushes back leaves it waiting; that is what it is for.
class Pusher {
public:
    Pusher(SOCKET socket, size_t total, std::function<std::string()> next)
        : socket_(socket), total_(total), next_(std::move(next))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Pusher() { stop(); }
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    size_t sent() const { return sent_; }

private:
    void run()
    {
        u_long nonBlocking = 1;
        ioctlsocket(socket_, FIONBIO, &nonBlocking);
        std::string pending;
        while (!stopping_ && sent_ < total_) {
            if (pending.empty()) pending = next_();
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(socket_, &writable);
            timeval wait{0, 50 * 1000};
            if (select(0, nullptr, &writable, nullptr, &wait) <= 0) continue;
            int n = ::send(socket_, pending.data(), static_cast<int>(pending.size()), 0);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                break;
            }
            pending.erase(0, static_cast<size_t>(n));
            sent_ += static_cast<size_t>(n);
        }
    }

    SOCKET socket_;
    size_t total_;
    std::function<std::string()> next_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> sent_{0};
    std::thread thread_;
};

// Connects to `port` from `source` and hangs up at once, over and over, as
// fast as the system lets it, until stopped.
class ConnectFlood {
public:
    ConnectFlood(const char* source, int port) : source_(source), port_(port)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~ConnectFlood() { stop(); }
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int attempts() const { return attempts_; }

private:
    void run()
    {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr(source_);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        to.sin_port = htons(static_cast<u_short>(port_));
        while (!stopping_) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (s == INVALID_SOCKET) break;
            u_long nonBlocking = 1;
            ioctlsocket(s, FIONBIO, &nonBlocking);
            bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
            ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(s, &writable);
            timeval wait{0, 2 * 1000};
            select(0, nullptr, &writable, nullptr, &wait);
            closesocket(s);
            ++attempts_;
        }
    }

    const char* source_;
    int port_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> attempts_{0};
    std::thread thread_;
};

class HostileClientsTest : public ShellServerTest {
protected:
    HWND mainWindow()
    {
        HWND window = findTopLevelWindow(serverWindowClass, server->pid(), Deadline(20s));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // A client of the login zone on `port`, logged in as alice, at the
    // shell's first prompt.
    std::unique_ptr<TcpClient> loggedIn(int port)
    {
        auto c = std::make_unique<TcpClient>();
        EXPECT_TRUE(c->connect(port));
        c->receiveUntil("login: ", Deadline(30s));
        c->send("alice\r\nabc\r\n");
        std::string got = c->receiveUntil(kPrompt, Deadline(60s));
        EXPECT_NE(got.find(kPrompt), std::string::npos) << got;
        return c;
    }
};

TEST_F(HostileClientsTest, AFloodOfOutputWithItsWindowOpenLeavesTheWindowAndTheDoorFree)
{
    const std::string text = numberedLines(5 * 1000 * 1000);
    folder.writeFile("big.txt", text);
    startServer("openWindowF=(1) echoF=(0)");
    waitForShell();
    WindowWatch watch(mainWindow());

    client.send("type big.txt\r\n");
    // While it pours out, a second client comes and is served at once.
    std::string got = client.receiveUntil("00010000 ", Deadline(120s));
    ASSERT_NE(got.find("00010000 "), std::string::npos) << "no output";
    TcpClient second;
    ASSERT_TRUE(second.connect(portNo));
    std::string prompt = second.receiveUntil(kPrompt, Deadline(3s));
    EXPECT_NE(prompt.find(kPrompt), std::string::npos) << "second client waited: " << prompt;

    got += client.receiveUntil(text.substr(text.size() - 102), Deadline(180s));
    EXPECT_EQ(watch.stop(), 0) << "worst answer " << watch.worstMs() << " ms of " << watch.probes();
    EXPECT_GT(watch.probes(), 5);
    // Everything arrived, in order.
    size_t start = got.find("00000000 ");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(got.substr(start), text);
}

// A client that does not read for a while holds the relay back instead of
// filling the server's memory; what it then reads is complete and in
// order, and what it typed during the flood reaches the shell after it.
TEST_F(HostileClientsTest, ASlowReaderHoldsTheFloodBackAndItsTypingStillArrives)
{
    const std::string text = numberedLines(3 * 1000 * 1000);
    folder.writeFile("big.txt", text);
    startServer("echoF=(0)");
    waitForShell();
    const uint64_t memoryBefore = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
    ASSERT_GT(memoryBefore, 0u);

    client.send("type big.txt\r\n");
    std::string got = client.receiveUntil("00000100 ", Deadline(60s));
    ASSERT_NE(got.find("00000100 "), std::string::npos);
    client.send("set /a 6*7\r\n");
    // Nothing read for a while: the session, the relay and the interpreter
    // wait for the client.
    std::this_thread::sleep_for(3s);
    const uint64_t memoryHeld = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
    EXPECT_LT(memoryHeld, memoryBefore + (30u << 20)) << (memoryHeld - memoryBefore) / 1024 << " KB more";

    got += client.receiveUntil(text.substr(text.size() - 102), Deadline(180s));
    size_t start = got.find("00000000 ");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(got.substr(start), text);
    std::string after = client.receiveUntil("42", Deadline(30s));
    EXPECT_NE(after.find("42"), std::string::npos) << after;
}

TEST_F(HostileClientsTest, HostileClientsWhileTheOperatorWorks)
{
    using std::string;
    // Everybody on this computer logs in; 127.0.0.2 is another computer
    // (the mask takes it out of the intranet), whose zone is refused.
    int floodPort = freeTcpPort();
    portNo = freeTcpPort();
    folder.writeConfig(
        "(com=(policyLocal=(1) policyInter=(0) subnetMask=(FFFFFFFF) accounts=(i=(name=(alice) "
        "password=(" +
        string(kPasswordDigest) + ")))) port=(i=(portNo=(" + std::to_string(portNo) +
        ") openWindowF=(1) echoF=(1) offerEchoF=(1)) i=(portNo=(" + std::to_string(floodPort) + ") openWindowF=(1))))");
    server = &startProgram("Corvd.exe");
    HWND frame = mainWindow();
    ASSERT_NE(frame, nullptr);
    auto good = loggedIn(portNo);
    const uint64_t memoryAtStart = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
    ASSERT_GT(memoryAtStart, 0u) << "the system cannot tell the server's memory";
    WindowWatch watch(frame);

    // A line of 20 MB that never ends, from a client that never reads.
    auto endless = loggedIn(portNo);
    Pusher line(endless->handle(), 20u << 20, [] { return string(64 * 1024, 'y'); });
    // The configuration mode asked for its values over and over, never read.
    auto asker = loggedIn(portNo);
    asker->send("!");
    asker->receiveUntil("> ");
    Pusher questions(asker->handle(), size_t(-1), [] {
        string lines;
        for (int i = 0; i < 1000; ++i) lines += "?\r\n";
        return lines;
    });
    // Nothing but Telnet commands: no operations, and a subnegotiation
    // that never ends.
    auto nops = loggedIn(portNo);
    Pusher nopStream(nops->handle(), size_t(-1), [] {
        string nop;
        for (int i = 0; i < 4096; ++i) nop += "\xFF\xF1";
        return nop;
    });
    auto sb = loggedIn(portNo);
    Pusher endlessSb(sb->handle(), size_t(-1), [first = true]() mutable {
        string bytes = first ? "\xFF\xFA\x18" : "";
        first = false;
        return bytes + string(8192, 'x');
    });
    // Hangers-up by the hundred on two ports, one of them from a refused
    // zone.
    ConnectFlood allowedFlood("127.0.0.1", floodPort);
    ConnectFlood refusedFlood("127.0.0.2", floodPort);

    // The operator opens the asker's communication window from the list.
    HWND connections = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        HWND child = findMdiChild(frame, "通信一覧");
        return child && (connections = findChildOfClass(child, "SysListView32")) != nullptr;
    }));
    uint64_t memoryMost = memoryAtStart;
    auto watchMemory = [&] {
        uint64_t now = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
        if (now > memoryMost) memoryMost = now;
    };
    // Meanwhile the well-behaved client is served, again and again.
    for (int round = 0; round < 8; ++round) {
        string marker = "round" + std::to_string(round) + "done";
        good->send("echo " + marker + "\r\n");
        string got = good->receiveUntil(marker + "\r\n", Deadline(20s));
        EXPECT_NE(got.find(marker + "\r\n"), string::npos) << "round " << round;
        watchMemory();
        if (round == 2) {
            // The operator closes the traffic windows and opens each one
            // again from its row, the asker's among them: a window that
            // waited for its session would never open.
            string title = "127.0.0.1 - " + std::to_string(portNo) + " - cmd.exe";
            for (int i = 0; i < 10; ++i) {
                HWND child = findMdiChild(frame, title.c_str());
                if (!child) break;
                SendMessageTimeoutA(child, WM_CLOSE, 0, 0, SMTO_NORMAL, 2000, nullptr);
            }
            int rows = listRowCount(connections);
            ASSERT_GT(rows, 2);
            SendMessageA(FindWindowExA(frame, nullptr, "MDICLIENT", nullptr), WM_MDIACTIVATE,
                         reinterpret_cast<WPARAM>(GetParent(connections)), 0);
            for (int row = 0; row < rows; ++row) {
                selectListRows(connections, {row});
                PostMessageA(frame, WM_COMMAND, 1020, 0);
            }
        }
        std::this_thread::sleep_for(500ms);
    }
    allowedFlood.stop();
    refusedFlood.stop();
    watchMemory();

    EXPECT_EQ(watch.stop(), 0) << "worst answer " << watch.worstMs() << " ms";
    EXPECT_GT(watch.probes(), 20);
    EXPECT_GT(allowedFlood.attempts() + refusedFlood.attempts(), 500);
    EXPECT_GT(line.sent(), 0u);
    EXPECT_LT(memoryMost - memoryAtStart, 100u << 20) << (memoryMost - memoryAtStart) / 1024 << " KB more";

    // Closed with everybody still there, the server ends at once.
    ASSERT_TRUE(postClose(frame));
    EXPECT_EQ(server->waitExit(Deadline(5s)), std::optional<DWORD>(0));
    line.stop();
    questions.stop();
    nopStream.stop();
    endlessSb.stop();
}

// Clients that sit at "login: " for ever hold their threads, but nothing
// they hold grows, and the server goes on serving everybody else.
TEST_F(HostileClientsTest, ClientsWaitingAtTheLoginLeaveTheServerServing)
{
    using std::string;
    constexpr int kPorts = 3;
    constexpr int kWaitersPerPort = 40;
    std::vector<int> ports;
    string portList;
    for (int i = 0; i < kPorts; ++i) {
        ports.push_back(freeTcpPort());
        portList += "i=(portNo=(" + std::to_string(ports.back()) + ") openWindowF=(0)) ";
    }
    portNo = freeTcpPort();
    folder.writeConfig("(com=(policyLocal=(1) accounts=(i=(name=(alice) password=(" + string(kPasswordDigest) +
                       ")))) port=(i=(portNo=(" + std::to_string(portNo) + ") openWindowF=(0)) " + portList + "))");
    server = &startProgram("Corvd.exe");
    HWND frame = mainWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitForPort(portNo, Deadline(30s)));
    WindowWatch watch(frame);

    std::vector<std::unique_ptr<TcpClient>> waiters;
    for (int i = 0; i < kWaitersPerPort; ++i) {
        for (int port : ports) {
            waiters.push_back(std::make_unique<TcpClient>());
            ASSERT_TRUE(waiters.back()->connect(port));
        }
    }
    int asked = 0;
    for (auto& waiter : waiters)
        asked += waiter->receiveUntil("login: ", Deadline(60s)).find("login: ") != string::npos;
    EXPECT_EQ(asked, kPorts * kWaitersPerPort);
    // Each holds what a connection costs; from now on nothing may grow,
    // whatever they type without ending their lines.
    const uint64_t memoryAsked = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
    ASSERT_GT(memoryAsked, 0u) << "the system cannot tell the server's memory";
    for (int round = 0; round < 5; ++round) {
        for (auto& waiter : waiters) waiter->send(string(20000, 'n'));
    }

    auto good = loggedIn(portNo);
    good->send("set /a 6*7\r\n");
    string got = good->receiveUntil("42", Deadline(30s));
    EXPECT_NE(got.find("42"), string::npos) << got;
    const uint64_t memoryNow = privateBytesOf(server->handle(), folder.file("Corvd.exe"));
    EXPECT_EQ(watch.stop(), 0) << "worst answer " << watch.worstMs() << " ms";
    // The logged-in client's session is the only newcomer.
    EXPECT_LT(memoryNow, memoryAsked + (20u << 20)) << (memoryNow - memoryAsked) / 1024 << " KB more";

    HWND frameAgain = findTopLevelWindow(serverWindowClass, server->pid());
    ASSERT_TRUE(postClose(frameAgain));
    EXPECT_EQ(server->waitExit(Deadline(20s)), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace corvane::testing
