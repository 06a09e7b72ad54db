// Line input on a telnet connection, shared by the login, the account
// configuration mode and the shell session.
//
// Reading and editing are two steps: readLine stores what the client typed,
// backspaces included, and applyBackspaces carries them out afterwards. A
// client in character mode may send its backspace long after the character
// it deletes, and only the finished text knows where character boundaries
// (double-byte characters, CR LF) lie.
#pragma once

#include "foundation/streams/LBufferedStream.h"

namespace corvane {

// Appends one line from reader to line; when echoStream is given, every byte
// stored is also written to it. CR or LF ends the line and is not stored; an
// LF that comes first is the rest of the previous CR LF and is dropped, as is
// every NUL (so CR NUL ends a line like CR). Returns 13 or 10 for the line
// end, or -1 when the stream ended or timed out first.
// With a limit, at most that many bytes are stored (and echoed); the rest of
// a longer line is read and dropped, so a client that never ends its line
// cannot make it grow without bound.
int readLine(LBufferedStream& reader, LString& line, LStream* echoStream, int limit = -1);

// Moves what reader holds beyond the line just read, which ended with
// lineEnd (readLine's result), to the end of rest: the client typed it
// ahead, and it belongs to whoever reads next. The LF or NUL that completes
// a CR is part of that line's end and stays behind.
void takeTypedAhead(LBufferedStream& reader, int lineEnd, LString& rest);

// The limit for lines a client types at the server itself (login name,
// password, account commands): far above any real one (Windows takes 256
// characters for a name), backspaces included.
constexpr int kLineInputLimit = 1024;

// Carries out the backspaces in text: each single-byte character that occurs
// in backspaceSet deletes the character before it. A double-byte character
// and a CR LF pair each count as one character.
void applyBackspaces(LString& text, const LString& backspaceSet);

}  // namespace corvane
