/*
 * Builds the server's echo for character-at-a-time line editing. appendEditingEcho replays the
 * chunk on a copy of the line with its earlier backspaces applied, passes plain bytes through, and
 * turns each backspace into back, blank, back over the width of the character it erases, which
 * lastCharacterColumns finds by walking Shift-JIS lead bytes.
 */
#include "server/telnet/LineEcho.h"

#include "foundation/text/CharClass.h"
#include "server/telnet/LineInput.h"

namespace corvane {

namespace {

constexpr char kBack = '\b';

// Columns of the last character of Shift-JIS text: 2 for a double-byte
// character, 1 otherwise, 0 for empty text.
int lastCharacterColumns(const LString& text)
{
    const unsigned char* p = text.bytes();
    int n = text.length();
    int i = 0, last = 0;
    while (i < n) {
        // A lead byte with no trail yet counts as one column.
        int size = isLeadByte(p[i]) && i + 1 < n ? 2 : 1;
        last = size;
        i += size;
    }
    return last;
}

}  // namespace

void appendEditingEcho(const LString& line, const LString& chunk, const LString& backspaces, LString& echo)
{
    LString edited(line);
    applyBackspaces(edited, backspaces);
    int plainStart = 0;
    for (int i = 0; i < chunk.length(); ++i) {
        char c = chunk.data()[i];
        bool backspace = c != 0 && backspaces.find(static_cast<unsigned char>(c)) >= 0;
        if (!backspace) {
            edited.appendChar(static_cast<unsigned char>(c));
            continue;
        }
        // Plain bytes before the backspace go out first, so with line "ab" and chunk "c" backspace
        // the echo is "c" then back, blank, back.
        echo.append(chunk.data() + plainStart, i - plainStart);
        plainStart = i + 1;
        int columns = lastCharacterColumns(edited);
        if (columns == 0) continue;  // nothing left to erase: the cursor stays
        edited.setLength(edited.length() - columns);
        echo.appendChars(kBack, columns);
        echo.appendChars(' ', columns);
        echo.appendChars(kBack, columns);
    }
    echo.append(chunk.data() + plainStart, chunk.length() - plainStart);
}

void appendLineErasure(int columns, LString& echo)
{
    if (columns <= 0) return;
    echo.appendChars(kBack, columns);
    echo.appendChars(' ', columns);
    echo.appendChars(kBack, columns);
}

}  // namespace corvane
