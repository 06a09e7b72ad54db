// Ctrl+Break for the interpreter, in a form every system can deliver.
#pragma once

#include "foundation/processes/LProcess.h"

namespace corvane {

// Sends Ctrl+Break to the interpreter's process group. Where the system
// cannot deliver one (Wine implements only Ctrl+C), Ctrl+C goes instead: it
// stops the same console programs, and a user who pressed Ctrl+Break wants
// the running program stopped, not an error in a log nobody reads. True
// when either event went out.
bool sendBreak(LProcess& interpreter);

}  // namespace corvane
