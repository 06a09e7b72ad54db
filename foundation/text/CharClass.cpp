/*
 * Builds at compile time a 256-entry table of byte classes from classOf, and provides helpers that
 * walk Shift-JIS text a character at a time. A lead byte and the byte after it count as one
 * character, unless the lead byte is last.
 */
#include "foundation/text/CharClass.h"

namespace corvane {

namespace {

constexpr uint16_t classOf(int c)
{
    // Line feed is tested first so it gets its own flag; 0x1A and the other control blanks also
    // count as white space.
    if (c == 0x0A) return kClassControl | kClassLineFeed;
    if (c == 0x09 || (c >= 0x0B && c <= 0x0D) || c == 0x1A) return kClassControl | kClassWhiteSpace;
    if (c < 0x20 || c == 0x60 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) return kClassControl;
    if (c == 0x20) return kClassSymbol | kClassWhiteSpace;
    if (c >= 0x30 && c <= 0x39) return kClassDigit;
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A)) return kClassLetter;
    if (c == 0x5F) return kClassUnderscore;
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) return kClassLeadByte;
    if (c >= 0xA1 && c <= 0xDF) return kClassKatakana;
    return kClassSymbol;  // 0x21-0x2F, 0x3A-0x40, 0x5B-0x5E, 0x7B-0x7E
}

struct Table {
    uint16_t entries[256];
    constexpr Table() : entries()
    {
        for (int c = 0; c < 256; ++c) entries[c] = classOf(c);
    }
};

constexpr Table kTable;

}  // namespace

const uint16_t* const kCharClass = kTable.entries;

int characterStartAtOrAfter(const unsigned char* text, int n, int at)
{
    int i = 0;
    while (i < at && i < n) i += isLeadByte(text[i]) && i + 1 < n ? 2 : 1;
    return i < n ? i : n;
}

int wholeCharactersWithin(const unsigned char* text, int n, int limit)
{
    if (limit >= n) return n;
    int start = characterStartAtOrAfter(text, n, limit);
    // Characters are one or two bytes: past the limit means one byte past.
    return start > limit ? start - 2 : start;
}

bool endsInLoneLeadByte(const unsigned char* text, int n)
{
    // For empty text the walk starts at -1 and returns 0; the n > 0 test then gives false.
    int last = characterStartAtOrAfter(text, n, n - 1);
    return n > 0 && last == n - 1 && isLeadByte(text[last]);
}

}  // namespace corvane
