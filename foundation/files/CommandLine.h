// Splitting a command line into words.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

// Bytes up to 0x20 separate words. A double quote opens a part in which
// everything belongs to the word; in it "" gives one quote and a single one
// closes the part while the word goes on. A lead byte always takes the next
// byte with it.
void splitCommandLine(const char* text, LStringList& words);

}  // namespace corvane
