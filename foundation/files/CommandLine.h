// Splitting a command line into words.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

// Bytes up to 0x20 separate words. A double quote opens a part in which
// everything belongs to the word; in it "" gives one quote and a single one
// closes the part while the word goes on. A lead byte takes the next byte
// with it when that is a trail byte (so the trail byte 0x5C of "表" is no
// backslash); a lead byte without one (a word cut inside a character) is a
// byte of its own, and the quote or blank after it keeps its meaning.
void splitCommandLine(const char* text, LStringList& words);

// Appends word to a command line so that splitCommandLine gives it back as
// one word, byte for byte: a folder with blanks in its name, a trailing
// backslash, a command with quotes in it. A word without blanks, control
// bytes or quotes goes as it is. For our own programs, which all split
// their command line this way (a C runtime would take backslashes before a
// quote as escapes, and the trail byte 0x5C of "表" for one of them).
void appendArgument(LString& line, const LString& word);

}  // namespace corvane
