// What the relay's three pump threads share: the lock that keeps their
// channel reads and writes apart, and the program's exit code, which a
// failing pump sets.
#pragma once

#include <atomic>

#include "LCriticalSection.h"

namespace corvane {

// The exit codes of the relay; the server logs any code above 0.
enum RelayExitCode {
    kRelayNormalEnd = 0,
    kRelayPendingErrors = 100,
    kRelayStartedByHand = 101,
    kRelayBadOption = 102,
    kRelayNoChannel = 103,
    kRelayNoCommand = 104,
    kRelayCannotConnect = 105,
    kRelayCannotRedirect = 106,
    kRelayCannotStartInterpreter = 107,
    kRelayReadFailed = 108,
    kRelayWriteFailed = 109,
    kRelayInterpreterSurvived = 111,
};

struct RelayShared {
    LCriticalSection channelLock;
    std::atomic<int> exitCode{0};
};

}  // namespace corvane
