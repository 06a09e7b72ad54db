// LDuration: a signed count of seconds, written as "1d2h3m4s".
#pragma once

#include <cstdint>

#include "foundation/text/LString.h"

namespace corvane {

struct LDuration {
    int32_t seconds = 0;
};

// Adds "2w", "3d 4h", "90m", "45" (seconds) or "1h30m" to duration; commas
// and blanks are ignored. 0 ok, 1 error (duration unchanged).
int parseDuration(const char* text, LDuration& duration);
// Appends days, hours, minutes and seconds, each only when not zero.
void formatDuration(const LDuration& duration, LString& destination);

}  // namespace corvane
