// A fixture for tests of sockets and threads: each test must leave no socket
// open and no library thread running. The counts may take a moment to settle
// (a thread ends after its owner has let it go), so the check waits for them.
#pragma once

#include <gtest/gtest.h>

#include "foundation/network/LSocket.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/threads/LThread.h"
#include "tests/support/Deadline.h"

namespace corvane::testing {

class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetReporter();
        threads_ = threadCount();
        sockets_ = openSocketCount();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return threadCount() == threads_; })) << "thread left behind";
        EXPECT_TRUE(waitUntil([&] { return openSocketCount() == sockets_; })) << "socket left open";
    }

    int threads_ = 0;
    int sockets_ = 0;
};

}  // namespace corvane::testing
