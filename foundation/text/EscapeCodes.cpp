/*
 * Converts between escaped and raw text and between full-width and half-width codes of Shift-JIS.
 * decodeEscapes copies text and expands backslash escapes, reporting each bad escape and returning
 * 1 if any was found. encodeEscapes writes text the decoder reads back to the same bytes.
 * toHalfWidth maps full-width symbols through a table built at compile time, and letters and
 * digits by arithmetic; toFullWidth maps half-width kana to two-byte codes through a string of
 * them.
 */
#include "foundation/text/EscapeCodes.h"

#include <cstdint>
#include <cstring>

#include "foundation/text/CharClass.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kHexDigitExpected = "\\x の次には 16 進文字が必要です";
constexpr const char* kBadEscape = "エスケープシーケンスが不正です（%Xh）";

bool isOctalDigit(unsigned char c) { return c >= '0' && c <= '7'; }

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte a one-letter escape stands for, or -1.
int simpleEscape(unsigned char c)
{
    switch (c) {
    case '"': return 0x22;
    case '\'': return 0x27;
    case '?': return 0x3F;
    case '\\': return 0x5C;
    case 'a': return 0x07;
    case 'b': return 0x08;
    case 'f': return 0x0C;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    case 'v': return 0x0B;
    default: return -1;
    }
}

// Full-width symbols 0x8140-0x81AF and their half-width forms; codes that
// are not listed have none.
struct HalfWidthPair {
    uint16_t full;
    uint8_t half;
};
constexpr HalfWidthPair kHalfWidthSymbols[] = {
    {0x8140, 0x20}, {0x8143, 0x2C}, {0x8144, 0x2E}, {0x8146, 0x3A}, {0x8147, 0x3B}, {0x8148, 0x3F}, {0x8149, 0x21},
    {0x814F, 0x5E}, {0x8150, 0x7E}, {0x8151, 0x5F}, {0x815E, 0x2F}, {0x8162, 0x7C}, {0x8165, 0x27}, {0x8166, 0x27},
    {0x8167, 0x22}, {0x8168, 0x22}, {0x8169, 0x28}, {0x816A, 0x29}, {0x816D, 0x5B}, {0x816E, 0x5D}, {0x816F, 0x7B},
    {0x8170, 0x7D}, {0x817B, 0x2B}, {0x817C, 0x2D}, {0x817E, 0x2A}, {0x8180, 0x2F}, {0x8181, 0x3D}, {0x8183, 0x3C},
    {0x8184, 0x3E}, {0x818C, 0x27}, {0x818D, 0x22}, {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25}, {0x8194, 0x23},
    {0x8195, 0x26}, {0x8196, 0x2A}, {0x8197, 0x40},
};
constexpr int kSymbolFirst = 0x8140;
// Covers codes 0x8140 to 0x81AF.
constexpr int kSymbolCount = 112;

struct HalfWidthTable {
    uint8_t half[kSymbolCount];
    constexpr HalfWidthTable() : half()
    {
        // Entries not listed stay 0, which toHalfWidth reads as having no half-width form.
        for (const HalfWidthPair& p : kHalfWidthSymbols) half[p.full - kSymbolFirst] = p.half;
    }
};
constexpr HalfWidthTable kHalfWidth;

// Full-width forms of the half-width bytes 0xA1-0xDD, in byte order.
constexpr const char* kFullWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリル"
    "レロワン";
constexpr int kKanaFirst = 0xA1;
constexpr int kKanaLast = 0xDD;

}  // namespace

int decodeEscapes(const char* source, LString& destination)
{
    // Null input appends nothing and counts as success.
    if (!source) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    int result = 0;
    size_t i = 0;
    while (s[i]) {
        unsigned char c = s[i];
        if (c != '\\') {
            // A double-byte character is copied whole, so a trail byte equal to a backslash, as in
            // 0x95 0x5C, is never read as an escape; a lead byte just before the terminator is
            // copied alone.
            int n = isLeadByte(c) && s[i + 1] ? 2 : 1;
            destination.append(source + i, n);
            i += n;
            continue;
        }
        unsigned char e = s[i + 1];
        int simple = simpleEscape(e);
        if (simple >= 0) {
            destination.appendChar(simple);
            i += 2;
        } else if (isOctalDigit(e)) {
            int value = 0;
            size_t j = i + 1;
            // At most three octal digits are read, keeping the low 8 bits: "\101" gives 65 and
            // "\777" gives 511 & 0xFF = 255.
            for (int k = 0; k < 3 && isOctalDigit(s[j]); ++k, ++j) value = value * 8 + (s[j] - '0');
            destination.appendChar(value & 0xFF);
            i = j;
        } else if (e == 'x') {
            size_t j = i + 2;
            if (hexValue(s[j]) < 0) {
                reportError("%s", kHexDigitExpected);
                result = 1;
                // The character after the x goes with it (both bytes of a
                // double-byte one, so the text stays in step).
                if (s[j]) j += isLeadByte(s[j]) && s[j + 1] ? 2 : 1;
                i = j;
                continue;
            }
            // Hex digits are taken in pairs, one byte per pair: "\x41424" gives 0x41, 0x42, then
            // 0x04 for the odd last digit.
            while (hexValue(s[j]) >= 0) {
                int value = hexValue(s[j++]);
                if (hexValue(s[j]) >= 0) value = value * 16 + hexValue(s[j++]);
                destination.appendChar(value);
            }
            // A quote directly after the hex digits is consumed and not copied.
            if (s[j] == '"') ++j;
            i = j;
        } else {
            // The byte is reported in hex; only the backslash is skipped. A backslash right before
            // the terminator also lands here, and the loop then ends.
            reportError(kBadEscape, e);
            result = 1;
            ++i;  // the byte itself is copied as an ordinary one
        }
    }
    return result;
}

void encodeEscapes(const char* source, LString& destination, bool quoted, int n)
{
    if (quoted) destination.appendChar('"');
    // Null source writes only the quotes when quoted; a negative n measures the text up to its
    // terminator.
    if (!source) n = 0;
    else if (n < 0) n = static_cast<int>(std::strlen(source));
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    for (int i = 0; i < n; ++i) {
        unsigned char c = s[i];
        if (c == '\\') {
            destination.append("\\\\");
        } else if (c == '"') {
            destination.append("\\\"");
        } else if (isLeadByte(c)) {
            // The decoder copies a lead byte with whatever follows it; one
            // without a proper trail byte is written as a number instead, so
            // the byte after it keeps its own meaning.
            if (i + 1 < n && isTrailByte(s[i + 1])) {
                destination.append(source + i, 2);
                ++i;
            } else {
                // Always three octal digits, so a digit that follows is not absorbed into the
                // number by the decoder.
                destination.appendFormat("\\%03o", c);
            }
        } else if (isControlByte(c)) {
            if (c == '\n') destination.append("\\n");
            else if (c == '\r') destination.append("\\r");
            else if (c == '\t') destination.append("\\t");
            else destination.appendFormat("\\%03o", c);
        } else {
            destination.appendChar(c);  // digits, letters, katakana, symbols, blank
        }
    }
    if (quoted) destination.appendChar('"');
}

int toHalfWidth(int code)
{
    // Codes in the symbol range with a zero table entry are returned unchanged.
    if (code >= kSymbolFirst && code < kSymbolFirst + kSymbolCount) {
        int half = kHalfWidth.half[code - kSymbolFirst];
        return half ? half : code;
    }
    if (code >= 0x824F && code <= 0x8258) return code - 0x824F + 0x30;
    // Example: 0x8261 gives 0x8261 - 0x8260 + 0x41 = 0x42.
    if (code >= 0x8260 && code <= 0x8279) return code - 0x8260 + 0x41;
    if (code >= 0x8281 && code <= 0x829A) return code - 0x8281 + 0x61;
    return code;
}

int toFullWidth(int code)
{
    if (code < kKanaFirst || code > kKanaLast) return code;
    const unsigned char* row = reinterpret_cast<const unsigned char*>(kFullWidthKana);
    // Each kana in the string takes two bytes: code 0xA2 reads the bytes at 2 and 3, giving lead *
    // 256 + trail.
    int at = (code - kKanaFirst) * 2;
    return row[at] * 256 + row[at + 1];
}

}  // namespace corvane
