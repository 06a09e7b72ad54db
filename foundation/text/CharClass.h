// Byte classes of Shift-JIS text.
//
// The library decides what is a lead byte, a digit or white space from its own
// fixed table rather than from the machine's code page, so that a server on a
// western Windows still steps through Japanese client text correctly.
#pragma once

#include <cstdint>

namespace corvane {

enum : uint16_t {
    kClassControl = 0x0001,
    kClassSymbol = 0x0002,
    kClassDigit = 0x0004,
    kClassLetter = 0x0008,
    kClassLeadByte = 0x0020,
    kClassKatakana = 0x0040,
    kClassUnderscore = 0x0080,
    kClassWhiteSpace = 0x0100,
    kClassLineFeed = 0x0200,
};

// 256 entries: low byte the class, high byte white space (256) and line feed (512).
extern const uint16_t* const kCharClass;

inline bool isLeadByte(unsigned char c) { return (kCharClass[c] & kClassLeadByte) != 0; }
inline bool isWhiteSpace(unsigned char c) { return (kCharClass[c] & kClassWhiteSpace) != 0; }
inline bool isDigitByte(unsigned char c) { return (kCharClass[c] & kClassDigit) != 0; }
inline bool isLetterByte(unsigned char c) { return (kCharClass[c] & kClassLetter) != 0; }
inline bool isControlByte(unsigned char c) { return (kCharClass[c] & 0xFF) == kClassControl; }
// A byte that may follow a lead byte in a Shift-JIS double-byte character.
inline bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Cutting text of n bytes without splitting a double-byte character. The
// text is walked character by character: a lead byte and the byte after it
// are one character, a lead byte at the very end is one of its own.
// The first character start at or after `at` (n at the most).
int characterStartAtOrAfter(const unsigned char* text, int n, int at);
// The longest start of the text, in bytes, that holds whole characters
// only and at most `limit` bytes.
int wholeCharactersWithin(const unsigned char* text, int n, int limit);
// Whether the text ends in a lead byte whose trail byte has not come yet
// (a piece of a stream cut inside a character).
bool endsInLoneLeadByte(const unsigned char* text, int n);

}  // namespace corvane
