/*
 * Checks a parenthesised text format that objects read and write through transfer(), which
 * registers one item per field in an LItemGroup and hands it the context. Sample holds one field
 * of each item kind, and writeToText and readFromText turn it into text and back. The number given
 * to writeToText is the depth down to which groups and lists get line breaks and indentation. The
 * tests pin the exact layout and byte escapes, and round-trip changed values and random bytes.
 * They also feed hand-edited, damaged, truncated and random text, checking the error count and
 * that each field keeps either its old value or a whole new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "foundation/config/LItemGroup.h"
#include "foundation/serial/LSerialSettings.h"
#include "foundation/tests/TransferTestSupport.h"

namespace corvane {
namespace {

using testing::readFromText;
using testing::writeToText;

// Nested object with an int and a string. It is used as an object item inside Sample and on its
// own in the escape and number tests.
struct Inner : LObject {
    int a = 1;
    LString b;
    // The group is rebuilt on every call and lives only during it. Items are written in the order
    // they are added, as kSampleAtLimit4 shows.
    void transfer(LTransferContext& context) override
    {
        LItemGroup group;
        group.add("a", new LIntItem(&a));
        group.add("b", new LStringItem(&b));
        group.transfer(context);
    }
};

// One field of every kind the format knows.
struct Sample : LObject {
    int number = 7;
    unsigned mask = 0xFFFFFF00;
    int letter = '!';
    LString text = "abc";
    LIntArray widths;
    LStringList names;
    // Written as one tuple of eight values with the port name and baud rate first. A short tuple
    // changes none of its members.
    LSerialSettings line{"COM1"};
    Inner inner;

    Sample()
    {
        // Two default elements let the list tests tell appending apart from replacing.
        widths.append(1);
        widths.append(2);
    }
    void transfer(LTransferContext& context) override
    {
        LItemGroup group;
        group.add("number", new LIntItem(&number));
        group.add("mask", new LHexItem(&mask));
        group.add("letter", new LCharItem(&letter));
        group.add("text", new LStringItem(&text));
        group.add("widths", new LIntListItem(&widths));
        group.add("names", new LStringListItem(&names));
        group.add("line", new LSerialItem(&line));
        group.add("inner", new LObjectItem<Inner>(&inner));
        group.transfer(context);
    }
};

// Values that differ from Sample's defaults in every field.
void fillChanged(Sample& s)
{
    s.number = -42;
    s.mask = 0xFFFF0000;
    s.letter = 0x8341;  // ア
    // Parentheses and '!' in the value force escapes.
    s.text = "x(y)!z";
    s.widths.clear();
    s.widths.append(55);
    s.widths.append(58);
    s.names.append("one");
    s.names.append("two");
    s.line.portName = "COM3";
    s.line.dcb.BaudRate = 9600;
    s.line.dcb.Parity = EVENPARITY;
    s.line.dcb.fInX = 1;
    s.inner.a = 99;
    s.inner.b = "ゴシック";
}

// Layout with every level broken: one member per line, one blank per depth, CR LF line ends, and
// '!' written as its escape !21. An empty list takes an opening and a closing line, and the serial
// tuple stays on one line.
constexpr const char* kSampleAtLimit4 =
    "(\r\n"
    " number=(7)\r\n"
    " mask=(FFFFFF00)\r\n"
    " letter=(!21)\r\n"
    " text=(abc)\r\n"
    " widths=(\r\n"
    "  i=(1)\r\n"
    "  i=(2)\r\n"
    " )\r\n"
    " names=(\r\n"
    " )\r\n"
    " line=((COM1)(56000)(8)(0)(0)(0)(0)(0))\r\n"
    " inner=(\r\n"
    "  a=(1)\r\n"
    "  b=()\r\n"
    " )\r\n"
    ")";

TEST(ConfigFormat, WritesTheLayoutByDepth)
{
    Sample s;
    // A depth of 4 is deep enough to break every group in Sample.
    EXPECT_STREQ(writeToText(s, 4).c_str(), kSampleAtLimit4);
    // Below the limit, keys and closing parentheses follow each other.
    EXPECT_STREQ(writeToText(s, 1).c_str(),
                 "(\r\n number=(7)\r\n mask=(FFFFFF00)\r\n letter=(!21)\r\n text=(abc)\r\n widths=(i=(1)i=(2))\r\n"
                 " names=()\r\n line=((COM1)(56000)(8)(0)(0)(0)(0)(0))\r\n inner=(a=(1)b=())\r\n)");
}

TEST(ConfigFormat, ReadsBackWhatItWrote)
{
    // Depths 0, 2 and 4 cover no breaks, partial breaks and full layout, and reading must give the
    // same fields for each.
    for (int limit : {0, 2, 4}) {
        Sample source;
        fillChanged(source);
        LString text = writeToText(source, limit);
        Sample target;
        // Cleared first because reading appends list elements, so the result holds only source's
        // two widths.
        target.widths.clear();
        EXPECT_EQ(readFromText(text, target), 0) << limit;
        // Comparing the full texts of both sides checks every field at once.
        EXPECT_STREQ(writeToText(target, 4).c_str(), writeToText(source, 4).c_str()) << limit;
        EXPECT_EQ(target.line.dcb.BaudRate, 9600u);
        EXPECT_EQ(target.line.dcb.fInX, 1u);
        EXPECT_EQ(target.line.dcb.DCBlength, sizeof(DCB));  // members outside the tuple keep their defaults
    }
}

struct EscapeCase {
    std::string value;
    const char* written;
};

TEST(ConfigFormat, EscapesSpecialBytesAndKeepsDoubleByteCharacters)
{
    // Each case pairs a value with how it must appear as Inner's b. Parentheses, '!', '`', control
    // bytes and single high bytes become '!' plus two hex digits, and blanks stay raw. Double-byte
    // characters stay whole even when their second byte alone would be escaped.
    const EscapeCase cases[] = {
        {"a(b)c!", "(a!28b!29c!21)"},
        {"`x`", "(!60x!60)"},
        {"tab\there\r\n", "(tab!09here!0D!0A)"},
        {std::string("nul\0\x7F\x80\xA0\xFD\xFF", 9), "(nul!00!7F!80!A0!FD!FF)"},
        {"", "()"},
        {"two  blanks ", "(two  blanks )"},
        // Trail bytes 0x5C (ソ, 表) and 0x60 (\x83\x60 = ダ) go out raw.
        {"ソ表ダ", "(ソ表ダ)"},
        {"ＭＳ ゴシック", "(ＭＳ ゴシック)"},
        // A lead byte without a proper trail byte is escaped, so the byte
        // after it keeps its meaning.
        {"\x81)", "(!81!29)"},
        {"\x81", "(!81)"},
        {"\x81\x0A", "(!81!0A)"},
    };
    for (const EscapeCase& c : cases) {
        Inner source;
        source.b.assign(c.value.data(), static_cast<int>(c.value.size()));
        LString text = writeToText(source, 0);
        // Depth 0 writes no breaks, so the whole Inner fits on one line, with a at its default 1.
        std::string expected = std::string("(a=(1)b=") + c.written + ")";
        EXPECT_EQ(std::string(text.c_str()), expected);
        Inner target;
        EXPECT_EQ(readFromText(text, target), 0);
        // Reading back must restore the exact bytes, embedded NUL included, so the comparison uses
        // lengths rather than C strings.
        EXPECT_EQ(std::string(target.b.data(), target.b.length()), c.value) << c.written;
    }
}

TEST(ConfigFormat, EveryByteSequenceSurvivesARoundTrip)
{
    // A fixed seed makes the 300 rounds of 0 to 15 random bytes the same on every run.
    std::mt19937 random(77);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 16, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        Inner source;
        source.b.assign(bytes.data(), static_cast<int>(bytes.size()));
        Inner target;
        ASSERT_EQ(readFromText(writeToText(source, 4), target), 0);
        ASSERT_EQ(std::string(target.b.data(), target.b.length()), bytes);
    }
}

TEST(ConfigFormat, ReadsHandEditedText)
{
    // Members reordered, blanks and tabs everywhere, line breaks inside
    // values, unknown keys in the group and in a list, and a ";" line
    // that swallows the key after it.
    const char* text =
        "  (\t\r\n"
        "   inner=( b=(ゴシ\r\nック)  a=(9\r\n9) )\n"
        "  unknown=(deep(er) (and) deeper)\n"
        "  line=( (COM3)(9600)\r\n(8)(2)(0)(0)(0)(1)\r\n )\n"
        "  number=(-42)   mask=(FFFF0000)\n"
        "  widths=( i=(55) other=(1) i=(58)\r\n )\n"
        "  ; a comment is no comment here\n"
        "  text=(lost)\n"
        "  names=(i=(one)i=(two))\n"
        "  letter=(ア)\n"
        ")";
    Sample target;
    // Cleared so that 55 and 58 are the only elements. The unknown other=(1) inside the list adds
    // none.
    target.widths.clear();
    // The expected values show that line breaks inside a value are dropped, so 9, CR LF, 9 reads
    // as 99. The double-byte letter=(ア) is also read.
    EXPECT_EQ(readFromText(text, static_cast<int>(std::strlen(text)), target), 0);
    Sample expected;
    fillChanged(expected);
    expected.text = "abc";  // its key was taken into the comment line
    EXPECT_STREQ(writeToText(target, 4).c_str(), writeToText(expected, 4).c_str());
}

struct NumberCase {
    const char* text;
    int value;
};

TEST(ConfigFormat, ReadsNumbers)
{
    // Integers accept leading blanks and a sign, and an empty value reads as 0. Trailing junk, a
    // trailing blank, non-digits and overflow all give 2147483647, and none of these counts as an
    // error.
    const NumberCase ints[] = {
        {"12", 12},
        {" 12", 12},
        {"-5", -5},
        {"+3", 3},
        {"", 0},
        {"12x", 2147483647},
        {"x", 2147483647},
        {"12 ", 2147483647},
        {"99999999999", 2147483647},
    };
    for (const NumberCase& c : ints) {
        Inner target;
        LString text;
        text.appendFormat("(a=(%s))", c.text);
        EXPECT_EQ(readFromText(text, target), 0);
        EXPECT_EQ(target.a, c.value) << c.text;
    }
    struct HexCase {
        const char* text;
        unsigned value;
    };
    // Hex digits are read in either case. An empty value gives 0, and any bad digit gives
    // 0xFFFFFFFF.
    const HexCase hexes[] = {{"ff", 0xFF}, {"FFFFFF00", 0xFFFFFF00}, {"", 0}, {"zz", 0xFFFFFFFF}, {"1g", 0xFFFFFFFF}};
    for (const HexCase& c : hexes) {
        Sample target;
        LString text;
        text.appendFormat("(mask=(%s))", c.text);
        EXPECT_EQ(readFromText(text, target), 0);
        EXPECT_EQ(target.mask, c.value) << c.text;
    }
    Sample empty;
    // 11 is the text's length, and an empty char value sets letter to 0.
    EXPECT_EQ(readFromText("(letter=())", 11, empty), 0);
    EXPECT_EQ(empty.letter, 0);
}

TEST(ConfigFormat, ReadingAListAppendsToItsElements)
{
    Sample target;  // widths 1, 2
    // The two default elements stay, and 3 is appended as the third.
    EXPECT_EQ(readFromText("(widths=(i=(3)))", 16, target), 0);
    ASSERT_EQ(target.widths.count(), 3);
    EXPECT_EQ(target.widths.at(2), 3);
}

struct DamagedCase {
    const char* text;
    bool syntaxError;
    int number;  // expected after reading
    const char* textValue;
    int widthCount;  // the default list holds 2
};

TEST(ConfigFormat, StopsAtTheFirstErrorAndKeepsWhatCameBefore)
{
    // Values read before the fault stay set. The value where it happens and everything after it
    // keep their defaults. The first case keeps the appended 3 though the closing parenthesis is
    // missing. With an empty key, even the later number=(6) is not read, and text after the root
    // group's end is ignored without an error.
    const DamagedCase cases[] = {
        {"(number=(5) text=(x) widths=(i=(3)) ", true, 5, "x", 3},   // no closing parenthesis
        {"(number=(5) text=(x", true, 5, "abc", 2},                  // cut inside a value
        {"(number=(5) text=x) widths=(i=(3)))", true, 5, "abc", 2},  // value without parentheses
        {"(number=(5) widths=(i=(3) i=4) text=(x))", true, 5, "abc", 3},
        {"(number=(5) line=((COM3)(9600)(8)) text=(x))", true, 5, "abc", 2},  // tuple too short
        {"number=(5)", true, 7, "abc", 2},                                    // no root group
        {"", true, 7, "abc", 2},
        {"(=(5) number=(6))", true, 7, "abc", 2},        // empty key
        {"(number=(5))) text=(x)", false, 5, "abc", 2},  // text after the end is not read
    };
    for (const DamagedCase& c : cases) {
        Sample target;
        int errors = readFromText(c.text, static_cast<int>(std::strlen(c.text)), target);
        EXPECT_EQ(errors > 0, c.syntaxError) << c.text;
        EXPECT_EQ(target.number, c.number) << c.text;
        EXPECT_STREQ(target.text.c_str(), c.textValue) << c.text;
        EXPECT_EQ(target.widths.count(), c.widthCount) << c.text;
        // No case reads a complete tuple, so the port name always keeps its default.
        EXPECT_STREQ(target.line.portName.c_str(), "COM1") << c.text;
    }
}

// Whatever the cut, every field holds either its old value or the value
// that was written: never a fragment.
TEST(ConfigFormat, ATruncatedTextNeverYieldsFragments)
{
    Sample source;
    fillChanged(source);
    LString full = writeToText(source, 4);
    // Every cut length from 0 up to one short of the whole text.
    for (int cut = 0; cut < full.length(); ++cut) {
        Sample target;
        // The error count is not checked: only the field values matter here.
        readFromText(full.data(), cut, target);
        Sample fresh;
        EXPECT_TRUE(target.number == fresh.number || target.number == source.number) << cut;
        EXPECT_TRUE(target.text == fresh.text || target.text == source.text) << cut;
        EXPECT_TRUE(target.inner.b == fresh.inner.b || target.inner.b == source.inner.b) << cut;
        // The new port name must come together with the new baud rate, so a tuple is taken only as
        // a whole.
        EXPECT_TRUE(target.line.portName == fresh.line.portName ||
                    (target.line.portName == source.line.portName && target.line.dcb.BaudRate == 9600))
            << cut;
        EXPECT_TRUE(target.letter == fresh.letter || target.letter == source.letter) << cut;
    }
}

TEST(ConfigFormat, SurvivesRandomAndMutatedInput)
{
    Sample source;
    fillChanged(source);
    LString valid = writeToText(source, 4);
    std::mt19937 random(2024);
    // Bytes the format gives meaning to, plus a few letters and digits, so mutations often hit the
    // syntax.
    const char alphabet[] = "()=!i \r\n;abcx0123456789";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Even rounds change the valid text 1 to 6 times by replacing a byte, deleting 1 to 8
        // bytes, or inserting a random byte. Odd rounds build up to 199 bytes, raw random when
        // round % 4 == 1 and from the alphabet otherwise.
        if (round % 2 == 0) {
            bytes.assign(valid.data(), valid.length());
            for (int k = 0, n = 1 + random() % 6; k < n && !bytes.empty(); ++k) {
                size_t at = random() % bytes.size();
                switch (random() % 3) {
                case 0: bytes[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
                case 1: bytes.erase(at, 1 + random() % 8); break;
                default: bytes.insert(at, 1, static_cast<char>(random() % 256)); break;
                }
            }
        } else {
            bytes.resize(random() % 200);
            for (char& b : bytes)
                b = round % 4 == 1 ? static_cast<char>(random() % 256) : alphabet[random() % (sizeof alphabet - 1)];
        }
        Sample target;
        readFromText(bytes.data(), static_cast<int>(bytes.size()), target);
        // Besides not crashing, the list may grow by at most one element per input byte beyond its
        // 2 defaults.
        ASSERT_LE(target.widths.count(), 2 + static_cast<int>(bytes.size()));
    }
}

}  // namespace
}  // namespace corvane
