// A library thread whose body is a function of the thread object, for the
// tests of threads and sockets.
#pragma once

#include <functional>
#include <utility>

#include "foundation/threads/LThread.h"

namespace corvane::testing {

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
