/*
 * Measures a running server from outside it. WindowWatch's constructor starts a thread that runs
 * run() until stop() sets stopping_ and joins it. The counters that thread updates are atomics, so
 * the test thread can read them in the meantime. privateBytesOf asks Windows for the process's
 * private bytes, and when that gives nothing it reads the Linux /proc files of the matching
 * process through the Z: drive.
 */
#include "tests/support/ServerWatch.h"

#include <psapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane::testing {

namespace {

// The pause between probes, which holds the watch to at most ten probes a second.
constexpr auto kProbeInterval = std::chrono::milliseconds(100);

}  // namespace

WindowWatch::WindowWatch(HWND window, int limitMs) : window_(window), limitMs_(limitMs)
{
    // The thread is started in the body, after every member it reads has been initialised.
    thread_ = std::thread([this] { run(); });
}

int WindowWatch::stop()
{
    stopping_ = true;
    // The joinable check lets stop() run twice: once from the test and again from the destructor.
    if (thread_.joinable()) thread_.join();
    return misses_;
}

void WindowWatch::run()
{
    using Clock = std::chrono::steady_clock;
    while (!stopping_) {
        auto start = Clock::now();
        DWORD_PTR result = 0;
        LRESULT answered =
            SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(limitMs_), &result);
        int took =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        ++probes_;
        // A probe is a miss when the time-out expired (the call returned 0) or the answer took
        // longer than the limit; with a limit of 1000 ms, an answer after 1200 ms is a miss.
        if (!answered || took > limitMs_) ++misses_;
        // Only this thread writes worstMs_, so a plain read followed by a store is enough.
        if (took > worstMs_) worstMs_ = took;
        std::this_thread::sleep_for(kProbeInterval);
    }
}

namespace {

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Private_Clean + Private_Dirty of the Linux process running `program`,
// read through Wine's Z: drive.
uint64_t linuxPrivateBytes(const std::string& program)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("Z:\\proc", error)) {
        std::string name = entry.path().filename().string();
        // Only folders named entirely by digits are processes: "1234" passes, while "self" and
        // "net" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string command = readWhole(entry.path() / "cmdline");
        if (command.find(program) == std::string::npos) continue;
        std::string rollup = readWhole(entry.path() / "smaps_rollup");
        uint64_t kb = 0;
        // The leading newline ties each key to the start of a line. stoull skips the spaces after
        // the colon and stops at " kB", so "Private_Dirty:   512 kB" adds 512.
        for (const char* key : {"\nPrivate_Clean:", "\nPrivate_Dirty:"}) {
            size_t at = rollup.find(key);
            if (at != std::string::npos) kb += std::stoull(rollup.substr(at + std::char_traits<char>::length(key)));
        }
        // Only the first process whose command line contains program is measured; smaps_rollup
        // gives kB, so the sum is scaled to bytes.
        return kb * 1024;
    }
    return 0;
}

}  // namespace

uint64_t privateBytesOf(HANDLE process, const std::string& program)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    // The call can succeed and still leave PrivateUsage at 0, so a zero also falls through to
    // /proc.
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters) &&
        counters.PrivateUsage > 0)
        return counters.PrivateUsage;
    return linuxPrivateBytes(program);
}

}  // namespace corvane::testing
