// How the lists put a configuration text into one cell.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// A multi-line text on one line: every CR LF, then every remaining CR, then
// every remaining LF becomes ", "; a trailing ", " goes.
LString oneLine(const LString& text);

}  // namespace corvane
