// Test support for listen ports and connections: a stand-in for the GUI
// thread and the main window, and plain Winsock clients.
//
// The stand-in GUI thread runs posted tasks the way the main window's queue
// does (a poster that gives up in time takes its task back), so a listen
// port hands its clients over exactly as in the server. The fake main
// window records what the server shows in its list windows and makes
// communication windows that only remember what was done to them.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/LCriticalSection.h"
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"
#include "foundation/network/LWinsockUser.h"
#include "tests/support/ProcessCensus.h"
#include "tests/support/TcpClient.h"
#include "server/app/ConnectionWindow.h"
#include "server/app/ServerWindow.h"

namespace corvane::testing {

constexpr int kTestDeadlineMs = 15000;

class TestGuiThread : public LThread, public LGuiTaskQueue {
public:
    TestGuiThread() { start(); }
    ~TestGuiThread() override
    {
        stop(kTestDeadlineMs);
        for (;;) {
            LGuiTask* task;
            {
                LLock hold(lock_);
                if (tasks_.empty()) return;
                task = static_cast<LGuiTask*>(tasks_.removeAt(0));
            }
            task->finish(false);
        }
    }

    bool postTask(LGuiTask* task, int waitMs) override
    {
        if (GetCurrentThreadId() == threadId()) {
            task->run();
            task->finish(true);
            return true;
        }
        bool waits = waitMs != 0 && !task->autoDelete();
        task->prepare();
        {
            LLock hold(lock_);
            tasks_.append(task);
        }
        pending_.set();
        if (!waits) return true;
        DWORD limit = waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs);
        if (WaitForSingleObject(task->doneEvent(), limit) != WAIT_OBJECT_0) {
            {
                LLock hold(lock_);
                if (tasks_.remove(task)) return false;
            }
            WaitForSingleObject(task->doneEvent(), INFINITE);
        }
        return task->hasRun();
    }

    // Runs `function` on this thread and waits for it.
    void runHere(std::function<void()> function)
    {
        LFunctionTask task(std::move(function));
        postTask(&task, -1);
    }

    void run() override
    {
        while (!stopRequested()) {
            pending_.wait(-1);
            for (;;) {
                LGuiTask* task;
                {
                    LLock hold(lock_);
                    if (tasks_.empty()) break;
                    task = static_cast<LGuiTask*>(tasks_.removeAt(0));
                }
                task->run();
                task->finish(true);
            }
        }
    }

private:
    LEvent pending_;
    LCriticalSection lock_;
    LPtrArray tasks_;
};

class FakeCommWindow : public ConnectionWindow {
public:
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> closeRequests{0};

    FakeCommWindow() { ++alive; }

    bool isReady() override { return ready; }
    void restoreAndFocus() override { ++restored; }
    void setCaption(const char* text) override
    {
        LLock hold(lock);
        caption = text;
    }
    void release() override
    {
        ++closeRequests;
        delete this;
    }
    // Also for the connection that replaces a closed window.
    ~FakeCommWindow() override { --alive; }
    void showTraffic(const char* bytes, int n, const LFont& font) override
    {
        LLock hold(lock);
        shown.push_back({std::string(bytes, static_cast<size_t>(n)), font.color.value()});
    }

    std::string currentCaption()
    {
        LLock hold(lock);
        return caption;
    }

    // What the window was shown, one entry per call, with the colour of
    // its style.
    struct Shown {
        std::string text;
        COLORREF color;
        bool operator==(const Shown& other) const { return text == other.text && color == other.color; }
    };
    std::vector<Shown> shownSoFar()
    {
        LLock hold(lock);
        return shown;
    }

    std::atomic<bool> ready{true};
    std::atomic<int> restored{0};
    LCriticalSection lock;
    std::string caption;
    std::vector<Shown> shown;
};

class FakeServerWindow : public ServerWindow {
public:
    struct PortRow {
        ListenPort* port;
        bool listening;
        int position;
    };

    void setCaption(const char*) override {}
    bool hasCommWindows() override { return false; }
    void postCloseRequest() override {}
    void teardown() override {}
    LGuiTaskQueue& taskQueue() override { return gui; }

    void showPort(ListenPort& port, bool listening, int position) override
    {
        LLock hold(lock);
        portRows.push_back({&port, listening, position});
    }
    void removePort(ListenPort& port) override
    {
        LLock hold(lock);
        for (auto it = portRows.begin(); it != portRows.end(); ++it) {
            if (it->port == &port) {
                portRows.erase(it);
                return;
            }
        }
    }
    void removeConnection(Connection&) override { ++removedConnections; }
    ConnectionWindow* createCommWindow(Connection&) override
    {
        auto* window = new FakeCommWindow;
        LLock hold(lock);
        commWindows.push_back(window);
        return window;
    }

    std::vector<PortRow> rows()
    {
        LLock hold(lock);
        return portRows;
    }
    // The communication windows made so far; they may have been destroyed.
    std::vector<FakeCommWindow*> madeWindows()
    {
        LLock hold(lock);
        return commWindows;
    }

    TestGuiThread gui;
    LCriticalSection lock;
    std::vector<PortRow> portRows;
    std::vector<FakeCommWindow*> commWindows;
    std::atomic<int> removedConnections{0};
};

// A blocking Winsock client, as light as a client can be: the flood tests
// open hundreds.
class TestClient {
public:
    TestClient() = default;
    ~TestClient() { close(); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connect(int port)
    {
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<u_short>(port));
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
        close();
        return false;
    }

    // The client's own port, as the server sees it.
    int localPort()
    {
        sockaddr_in address = {};
        int size = sizeof address;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
        return ntohs(address.sin_port);
    }

    // abortive: a reset instead of an orderly close.
    void close(bool abortive = false)
    {
        if (socket_ == INVALID_SOCKET) return;
        if (abortive) {
            linger off = {1, 0};
            setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&off), sizeof off);
        }
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

    // Whether the server closed the connection within the time; what it
    // sent meanwhile is dropped.
    bool closedByPeer(int milliseconds = kTestDeadlineMs)
    {
        DWORD start = GetTickCount();
        for (;;) {
            DWORD elapsed = GetTickCount() - start;
            if (elapsed >= static_cast<DWORD>(milliseconds)) return false;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(socket_, &readable);
            timeval wait = {0, static_cast<long>((milliseconds - elapsed) > 100 ? 100000 : 1000)};
            if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
            char buffer[256];
            int n = recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
    }

private:
    LWinsockUser winsock_;
    SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace corvane::testing
