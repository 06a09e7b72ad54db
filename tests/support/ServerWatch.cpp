#include "tests/support/ServerWatch.h"

#include <psapi.h>

#include <chrono>

namespace corvane::testing {

namespace {

constexpr auto kProbeInterval = std::chrono::milliseconds(100);

}  // namespace

WindowWatch::WindowWatch(HWND window, int limitMs) : window_(window), limitMs_(limitMs)
{
    thread_ = std::thread([this] { run(); });
}

int WindowWatch::stop()
{
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    return misses_;
}

void WindowWatch::run()
{
    using Clock = std::chrono::steady_clock;
    while (!stopping_) {
        auto start = Clock::now();
        DWORD_PTR result = 0;
        LRESULT answered = SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(limitMs_), &result);
        int took = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        ++probes_;
        if (!answered || took > limitMs_) ++misses_;
        if (took > worstMs_) worstMs_ = took;
        std::this_thread::sleep_for(kProbeInterval);
    }
}

uint64_t privateBytesOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return 0;
    return counters.PrivateUsage;
}

}  // namespace corvane::testing
