/*
 * Checks the escape decoder, the escape encoder and the full-width/half-width code mappings
 * through their public functions. decoded() wraps decodeEscapes so that each case compares plain
 * bytes and, when asked, the returned status, which is 0 for clean input and 1 after a reported
 * problem. Error wording is checked through CapturedErrors. The encoder is checked on fixed
 * strings and by a seeded random round trip back through the decoder.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/CapturedErrors.h"
#include "foundation/text/EscapeCodes.h"

namespace corvane {
namespace {

// Builds the result from data() and length() so that decoded NUL bytes, as from \0, stay in the
// compared string.
std::string decoded(const char* source, int* result = nullptr)
{
    LString out;
    int r = decodeEscapes(source, out);
    if (result) *result = r;
    return std::string(out.data(), out.length());
}

struct DecodeCase {
    const char* source;
    std::string bytes;
};

TEST(DecodeEscapes, TurnsEscapesIntoBytes)
{
    // Hexadecimal digits are taken two at a time for as long as they last, so \x1B4F52 gives 1B,
    // 4F, 52. Octal stops after three digits, so \1234 takes 123 (83, 'S') and copies the 4.
    const DecodeCase cases[] = {
        {"\\x1B\\x4F\\x52", "\x1B\x4F\x52"},
        {"\\x1B4F52", "\x1B\x4F\x52"},
        {"\\x41\"42", "A42"},                    // the quote ends the hexadecimal run
        {"\\x123", std::string("\x12\x03", 2)},  // a last single digit is a byte of its own
        {"\\101", "A"},
        {"\\0", std::string(1, '\0')},
        {"\\1234", "S4"},                   // at most three octal digits
        {"\\777", std::string(1, '\xFF')},  // modulo 256
        {"\\\"\\'\\?\\\\", "\"'?\\"},
        {"\\a\\b\\f\\n\\r\\t\\v", "\x07\x08\x0C\x0A\x0D\x09\x0B"},
        {"plain text", "plain text"},
        {"", ""},
        // Trail byte 0x5C: the character is copied whole, never an escape.
        {"ソ\\n表", "ソ\n表"},
    };
    for (const DecodeCase& c : cases) {
        int result = -1;
        EXPECT_EQ(decoded(c.source, &result), c.bytes) << c.source;
        EXPECT_EQ(result, 0) << c.source;
    }
}

TEST(DecodeEscapes, ReportsABadEscapeAndKeepsTheByte)
{
    testing::CapturedErrors errors;
    int result = 0;
    // The unknown escape \z is reported, yet its z is kept and decoding carries on, so the status
    // is 1 but the output is still whole.
    EXPECT_EQ(decoded("a\\zb", &result), "azb");
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(errors.contains("エスケープシーケンスが不正です（7Ah）")) << errors.text();
}

TEST(DecodeEscapes, ReportsAnXWithoutDigitsAndDropsTheNextCharacter)
{
    testing::CapturedErrors errors;
    int result = 0;
    // Unlike the bad escape above, the character after a digitless \x is consumed along with it
    // rather than kept.
    EXPECT_EQ(decoded("a\\xZb", &result), "ab");
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(errors.contains("\\x の次には 16 進文字が必要です")) << errors.text();
    // A double-byte character after the x goes as a whole.
    EXPECT_EQ(decoded("\\xソb"), "b");
    EXPECT_EQ(decoded("\\x"), "");
}

TEST(DecodeEscapes, ALoneBackslashAtTheEndIsReported)
{
    testing::CapturedErrors errors;
    int result = 0;
    EXPECT_EQ(decoded("ab\\", &result), "ab");
    EXPECT_EQ(result, 1);
}

TEST(EncodeEscapes, WritesControlBytesAsEscapes)
{
    LString out;
    // The third argument chooses quoting. False gives bare text. True, as below, wraps the result
    // in double quotes and escapes the inner quotes. Bytes without a short name become three octal
    // digits, so 0x01 becomes \001.
    encodeEscapes("a\nb\\c\x01", out, false);
    EXPECT_STREQ(out.c_str(), "a\\nb\\\\c\\001");
    out.clear();
    encodeEscapes("say \"hi\"\r\t`", out, true);
    EXPECT_STREQ(out.c_str(), "\"say \\\"hi\\\"\\r\\t\\140\"");
    out.clear();
    encodeEscapes("ｱソ_9", out, false);  // half-width katakana and double-byte text stay
    EXPECT_STREQ(out.c_str(), "ｱソ_9");
}

TEST(EncodeEscapes, DecodingGivesBackEveryByteSequence)
{
    // The fixed seed makes the 300 rounds the same on every run. Lengths run from 0 to 11, and any
    // byte value, NUL included, may appear.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        LString text;
        // The explicit length lets embedded NULs reach the encoder. The encoded text must then
        // hold no raw NUL, since it is decoded back through c_str().
        encodeEscapes(bytes.data(), text, false, static_cast<int>(bytes.size()));
        int result = -1;
        EXPECT_EQ(decoded(text.c_str(), &result), bytes) << text.c_str();
        EXPECT_EQ(result, 0);
    }
}

TEST(WidthConversion, MapsFullWidthToHalfWidth)
{
    // Where both sides of a pair are equal, the code is expected back unchanged; such pairs cover
    // both double-byte and single-byte inputs that have no mapping.
    const int pairs[][2] = {
        {0x8260, 0x41},   {0x8279, 0x5A},   {0x8281, 0x61},   {0x824F, 0x30}, {0x8258, 0x39},
        {0x8140, 0x20},   {0x8149, 0x21},   {0x818F, 0x5C},   {0x8197, 0x40}, {0x816A, 0x29},
        {0x8141, 0x8141}, {0x81AF, 0x81AF}, {0x8259, 0x8259}, {0x41, 0x41},   {0x889F, 0x889F},
    };
    for (const auto& p : pairs) EXPECT_EQ(toHalfWidth(p[0]), p[1]) << std::hex << p[0];
}

TEST(WidthConversion, MapsHalfWidthKatakanaToFullWidth)
{
    EXPECT_EQ(toFullWidth(0xB1), 0x8341);  // ア
    EXPECT_EQ(toFullWidth(0xA1), 0x8142);  // 。
    EXPECT_EQ(toFullWidth(0xDD), 0x8393);  // ン
    EXPECT_EQ(toFullWidth(0xBF), 0x835C);  // ソ, trail byte 0x5C
    EXPECT_EQ(toFullWidth(0xDE), 0xDE);
    EXPECT_EQ(toFullWidth(0xA0), 0xA0);
    EXPECT_EQ(toFullWidth('A'), 'A');
}

}  // namespace
}  // namespace corvane
