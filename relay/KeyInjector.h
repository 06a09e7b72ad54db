// KeyInjector: types bytes into the console's input buffer as key presses.
//
// Some programs ignore input that arrives through a pipe and read the
// console's keyboard instead; with key records they see the client's typing
// as if it came from the keyboard. Each byte becomes the key that produces it
// on a Japanese keyboard, with Shift or Ctrl as needed; the record's character
// field carries the byte itself, so the key identity only has to be
// plausible.
#pragma once

#include <windows.h>

#include "foundation/text/LString.h"

namespace corvane {

// Control-key states of the table. A control character is typed with the
// left Ctrl key alone: a console that matches its editing keys by key and
// exact state (Wine's does) takes Ctrl+M for Enter only so, and not with
// both Ctrl keys held.
constexpr DWORD kKeyStateNone = 0;
constexpr DWORD kKeyStateCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kKeyStateShift = SHIFT_PRESSED;

struct KeyIdentity {
    WORD virtualKey;
    DWORD controlState;
};

// The key of a byte; 0 and 0 for bytes no key produces.
KeyIdentity keyForByte(unsigned char byte);

// The records for the character at bytes[pos]: 2 for a single byte (down,
// up), 4 for a Shift-JIS pair (down with the lead byte, up with the trail
// byte twice, up with the lead byte). Returns the number of records and
// sets consumed to the bytes used.
int keyRecordsFor(const LString& bytes, int pos, INPUT_RECORD records[4], int& consumed);

// Keeps back, in held, a lead byte that ends bytes without its trail byte
// (what follows must wait for the next message); whole characters stay.
void holdSplitLeadByte(LString& bytes, LString& held);

class KeyInjector {
public:
    // The console input is borrowed.
    explicit KeyInjector(HANDLE consoleInput) : console_(consoleInput) {}

    // Types every character; a character the console refuses is reported
    // ("WriteConsoleInput() failed") and skipped.
    // A line end is one Enter: CR, LF and CR LF (also split over two calls)
    // each type Ctrl+M once. A typed Ctrl+J would break the next line of
    // the console's line input.
    void injectKeys(const LString& bytes);

private:
    HANDLE console_;
    bool lastWasCr_ = false;
    // The first half of a double-byte character whose second half comes
    // with the next message: typed as two keys it would be two wrong
    // characters.
    LString heldLead_;
};

}  // namespace corvane
