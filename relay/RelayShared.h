// What the relay's three pump threads share: the lock that keeps their
// channel reads and writes apart, and the program's exit code, which a
// failing pump sets.
#pragma once

#include <atomic>

#include "channel/RelayProtocol.h"
#include "foundation/core/LCriticalSection.h"

namespace corvane {

struct RelayShared {
    LCriticalSection channelLock;
    std::atomic<int> exitCode{0};
};

}  // namespace corvane
