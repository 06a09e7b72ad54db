// LFont and the Windows logical font, both ways.
#pragma once

#include <windows.h>

#include "toolkit/graphics/LFont.h"

namespace corvane {

// Height -size, weight 700 when bold, the style flags, the character set
// and the face name; a face name of 32 bytes or more does not fit the
// logical font and is used as an empty name.
void toLogFont(const LFont& font, LOGFONTA& logFont);
// Size from -height, bold from a weight of 700 or more.
void fromLogFont(LFont& font, const LOGFONTA& logFont);

}  // namespace corvane
