// Helpers for tests of threads and sockets.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "foundation/threads/LThread.h"

namespace corvane::testing {

// Polls until the condition holds or the deadline passes; the result of
// the last check. Deadlines are generous: they only bound a failing test.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= static_cast<DWORD>(milliseconds)) return condition();
        Sleep(5);
    }
}

// A library thread whose body is a function of the thread object.
class FunctionThread : public LThread {
public:
    explicit FunctionThread(std::function<void(FunctionThread&)> body) : body_(std::move(body)) {}
    // Bounded, so that a failing test fails instead of hanging.
    ~FunctionThread() override { stop(10000); }
    void run() override { body_(*this); }

private:
    std::function<void(FunctionThread&)> body_;
};

}  // namespace corvane::testing
