// The name of the account the program runs under.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// Appends the user name; reported when the system cannot tell it.
void userName(LString& destination);

}  // namespace corvane
