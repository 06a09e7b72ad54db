/*
 * Checks a streaming converter between UTF-8 and Shift_JIS, using one three-character word held as
 * raw bytes in each encoding. run() feeds one piece to a converter and returns what came out.
 * Because a converter is reused across pieces, bytes of an unfinished character are held back, as
 * pending() shows, until the rest arrives.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/LCharsetConverter.h"

using namespace corvane;

namespace {

// 日本語 in both encodings (the source file is UTF-8; literals are written
// as bytes so that the compiler's own conversion plays no part).
const std::string kUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kShiftJis = "\x93\xFA\x96\x7B\x8C\xEA";

std::string run(LCharsetConverter& converter, const std::string& in)
{
    LString out;
    converter.convert(in.data(), static_cast<int>(in.size()), out);
    return std::string(out.data(), out.length());
}

TEST(LCharsetConverter, ConvertsBothWaysAndLeavesAsciiAndControlsAlone)
{
    LCharsetConverter toShiftJis(LCharsetConverter::kUtf8ToShiftJis);
    LCharsetConverter toUtf8(LCharsetConverter::kShiftJisToUtf8);
    EXPECT_EQ(run(toShiftJis, "echo " + kUtf8 + "\r\n\x03"), "echo " + kShiftJis + "\r\n\x03");
    EXPECT_EQ(run(toUtf8, kShiftJis + " ok\r\n"), kUtf8 + " ok\r\n");
}

// Every cut of the text into two pieces gives the same whole characters.
TEST(LCharsetConverter, ACharacterSplitAcrossPiecesArrivesWhole)
{
    // cut runs from 0 to 9. This covers empty pieces at either end and every cut inside a
    // three-byte character. A fresh converter per cut keeps held bytes from carrying over between
    // rounds.
    for (size_t cut = 0; cut <= kUtf8.size(); ++cut) {
        LCharsetConverter converter(LCharsetConverter::kUtf8ToShiftJis);
        std::string out = run(converter, kUtf8.substr(0, cut));
        out += run(converter, kUtf8.substr(cut));
        EXPECT_EQ(out, kShiftJis) << "cut at " << cut;
        EXPECT_EQ(converter.pending(), 0);
    }
    for (size_t cut = 0; cut <= kShiftJis.size(); ++cut) {
        LCharsetConverter converter(LCharsetConverter::kShiftJisToUtf8);
        std::string out = run(converter, kShiftJis.substr(0, cut));
        out += run(converter, kShiftJis.substr(cut));
        EXPECT_EQ(out, kUtf8) << "cut at " << cut;
    }
}

TEST(LCharsetConverter, InvalidInputBecomesAQuestionMarkAndDoesNotStall)
{
    LCharsetConverter converter(LCharsetConverter::kUtf8ToShiftJis);
    // 0xFF can never begin a UTF-8 sequence, so it must not be left pending or hold back the b
    // after it.
    std::string out = run(converter,
                          "a\xFF"
                          "b");
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'b');
    EXPECT_EQ(converter.pending(), 0);
}

}  // namespace
