// Backslash escapes for byte sequences typed into settings fields, and the
// conversions between full-width and half-width Shift-JIS characters.
//
// Every walk steps over double-byte characters whole, so a character whose
// trail byte is a backslash (ソ, 表) is never taken for an escape.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// Appends the bytes that source denotes: \n, \t and the other C escapes,
// \ooo octal, \x followed by hexadecimal digits taken in pairs ("\x1B4F52"
// is three bytes; a double quote right after the digits ends the run and is
// dropped). A bad escape is reported and decoding goes on; the result is 1
// when anything was reported, else 0.
int decodeEscapes(const char* source, LString& destination);

// The inverse: appends source written so that decodeEscapes gives it back.
// With quoted, the text is enclosed in double quotes. n < 0: up to the 0.
void encodeEscapes(const char* source, LString& destination, bool quoted, int n = -1);

// A full-width character code (lead * 256 + trail) to its half-width code,
// or the code unchanged when it has none.
int toHalfWidth(int code);

// A half-width katakana or punctuation byte (0xA1-0xDD) to its full-width
// character code; every other code unchanged.
int toFullWidth(int code);

}  // namespace corvane
