#pragma once
// Watching a running server from a test while clients work it: whether its
// main window keeps answering, and how much memory it holds.
//
//   WindowWatch watch(findTopLevelWindow(serverWindowClass, server.pid()));
//   ... clients do their worst ...
//   EXPECT_EQ(watch.stop(), 0) << watch.worstMs();

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace corvane::testing {

// Sends the window WM_NULL over and over from a thread of its own, each
// with a time-out, the way Windows decides that a program "is not
// responding". An answer that did not come within `limitMs` is a miss.
class WindowWatch {
public:
    explicit WindowWatch(HWND window, int limitMs = 1000);
    ~WindowWatch() { stop(); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Ends the watching; returns the number of misses.
    int stop();
    int misses() const { return misses_; }
    // Probes sent so far: a watch that sent none proved nothing.
    int probes() const { return probes_; }
    // The longest time an answer took (or a miss waited), ms.
    int worstMs() const { return worstMs_; }

private:
    void run();

    HWND window_;
    int limitMs_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> misses_{0};
    std::atomic<int> probes_{0};
    std::atomic<int> worstMs_{0};
    std::thread thread_;
};

// The private memory of a process: the system's count of its private bytes
// where it keeps one (Windows); under Wine, which answers 0, the private
// pages of the Linux process whose command line names `program` (a full
// path, unique to the test). 0 when neither can say.
uint64_t privateBytesOf(HANDLE process, const std::string& program);

}  // namespace corvane::testing
