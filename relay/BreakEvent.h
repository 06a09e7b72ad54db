// Ctrl+Break for the interpreter, in a form every system can deliver.
#pragma once

#include "foundation/processes/LProcess.h"

namespace corvane {

// Sends Ctrl+Break to the interpreter's process group. A user who presses
// it wants the running program stopped, so where the system cannot deliver
// one (Wine implements only Ctrl+C, and delivers that only to programs that
// asked for it) Ctrl+C goes instead, and the programs the interpreter runs
// are then ended as Ctrl+Break ends a console program; the interpreter
// itself stays and shows its prompt. True when an event went out.
bool sendBreak(LProcess& interpreter);

}  // namespace corvane
