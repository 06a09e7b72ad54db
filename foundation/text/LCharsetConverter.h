// LCharsetConverter: Shift-JIS to UTF-8 and back, for byte streams that
// arrive in pieces.
//
// A network read may end in the middle of a character; that partial
// character is kept and completed by the next piece, so a character is never
// split into two broken halves. Bytes that are not valid in the source
// encoding, and characters the target cannot hold, come out as '?'.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

class LCharsetConverter {
public:
    enum Direction { kUtf8ToShiftJis, kShiftJisToUtf8 };

    explicit LCharsetConverter(Direction direction) : direction_(direction) {}

    // Appends to `out` the conversion of every whole character of the
    // bytes held back so far and these n bytes.
    void convert(const char* bytes, int n, LString& out);
    // Bytes held back waiting for the rest of their character.
    int pending() const { return carry_.length(); }

private:
    Direction direction_;
    LString carry_;
};

}  // namespace corvane
