// The stored form of an account password: three running sums over the
// password's bytes, written as decimal numbers one after the other. The
// password itself is never kept.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// Replaces text by its digest; the empty text stays empty.
void passwordDigest(LString& text);

}  // namespace corvane
