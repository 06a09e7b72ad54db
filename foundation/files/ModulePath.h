// Where the running program lives. Every program makes its own folder the
// current directory first, so relative names resolve beside the executable.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

void moduleFileName(LString& destination);
// The folder of the program (forListing: with its trailing backslash).
void moduleDirectory(LString& destination, bool forListing = false);
// False (reported as "SetCurrentDirectory() failed") when it cannot.
bool enterModuleDirectory();

}  // namespace corvane
