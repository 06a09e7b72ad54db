// What the server echoes while it edits a line for a client in
// character-at-a-time mode.
//
// Such a client shows nothing on its own: the server's echo is all the user
// sees. A backspace byte echoed as it is only moves the cursor, so the
// erased character would stay on the screen; the echo therefore draws the
// erasure: back, blank, back, over two columns for a double-byte character.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// Appends to `echo` how `chunk` looks when typed after `line` (the bytes of
// the current line so far, backspaces not yet applied). Bytes of
// `backspaces` erase the last character of the line as edited; other bytes
// are echoed as they are.
void appendEditingEcho(const LString& line, const LString& chunk, const LString& backspaces, LString& echo);
// Appends the erasure of a whole line of `columns` columns.
void appendLineErasure(int columns, LString& echo);

}  // namespace corvane
