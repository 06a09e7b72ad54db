#pragma once
// Tests wait for a condition until a deadline, never for a fixed time: a
// slow machine then only makes a test slower, not flaky. The default is
// generous because Wine can be slow to start a program the first time.

#include <chrono>
#include <thread>

namespace corvane::testing {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds defaultWait{15000};

    explicit Deadline(std::chrono::milliseconds within = defaultWait) : end_(Clock::now() + within) {}

    bool passed() const { return Clock::now() >= end_; }

    // What is left, for calls that take a time-out in milliseconds.
    unsigned long remainingMs() const
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now());
        return left.count() > 0 ? static_cast<unsigned long>(left.count()) : 0;
    }

private:
    Clock::time_point end_;
};

// Polls `condition` until it holds or the deadline passes; returns its last
// result. For conditions no handle or socket can signal (a window appearing,
// a line reaching a file, a thread count going down).
template <class Condition> bool waitUntil(Condition condition, Deadline deadline = Deadline())
{
    for (;;) {
        if (condition()) return true;
        if (deadline.passed()) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

template <class Condition> bool waitUntil(Condition condition, int milliseconds)
{
    return waitUntil(condition, Deadline(std::chrono::milliseconds(milliseconds)));
}

}  // namespace corvane::testing
