/*
 * Tests readLine and applyBackspaces on bytes fed through a ScriptedPeer and an LBufferedStream.
 * readLine appends one line to its argument and returns the byte that ended it, 13 for CR and 10
 * for LF, or -1 when the stream ends. It stores no NUL bytes or line end, can echo what it stores,
 * and can keep only the first bytes of a long line. applyBackspaces removes, for each byte in its
 * set, the whole character before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/streams/LStringStream.h"
#include "server/telnet/LineInput.h"
#include "server/tests/ScriptedPeer.h"

using namespace corvane;
using corvane::testing::ScriptedPeer;

namespace {

struct LineCall {
    std::string line;  // what the call stored
    int result;
};

// Each packet is handed over as a separate read, so lines split across packets are exercised.
struct LineCase {
    const char* name;
    std::vector<std::string> packets;  // as the client sent them
    std::vector<LineCall> calls;       // successive readLine calls on one reader
};

// gtest prints the case by its name rather than its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, SplitsInputIntoLines)
{
    const LineCase& c = GetParam();
    // One peer and reader serve all calls of a case, so what one call leaves unread, such as the
    // LF of a CR LF, meets the next call.
    ScriptedPeer peer(c.packets);
    LBufferedStream reader(&peer);
    for (size_t i = 0; i < c.calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        LString line;
        int result = readLine(reader, line, nullptr);
        EXPECT_EQ(std::string(line.data(), line.length()), c.calls[i].line);
        EXPECT_EQ(result, c.calls[i].result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineInput, ReadLine,
    ::testing::Values(
        LineCase{"CrLfEndsOneLineAndTheLfIsDroppedNextTime", {"abc\r\ndef\r\n"}, {{"abc", 13}, {"def", 13}, {"", -1}}},
        LineCase{"LfAlone", {"abc\n", "de\n"}, {{"abc", 10}, {"de", 10}}},
        LineCase{
            "CrNulAsSentByTelnetClients", {"ab\r", std::string("\0cd\r\0", 5)}, {{"ab", 13}, {"cd", 13}, {"", -1}}},
        LineCase{"SecondLfIsAnEmptyLine", {"\n\nx\r"}, {{"", 10}, {"x", 13}}},
        LineCase{"LineOverSeveralPackets", {"us", "e", "r\r", "\n"}, {{"user", 13}, {"", -1}}},
        LineCase{"EndOfStreamInsideALine", {"abc"}, {{"abc", -1}}},
        LineCase{"BackspacesAndDoubleByteTextAreStoredAsTyped", {"a\bb\x7F\x82\xA0\r"}, {{"a\bb\x7F\x82\xA0", 13}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ReadLine, AppendsToTheLineAndEchoesWhatItStores)
{
    // The length 7 is given, so the NUL is part of the packet.
    ScriptedPeer peer({std::string("ab\0\bc\r\n", 7)});
    LBufferedStream reader(&peer);
    LStringStream echo;
    LString line("name=");

    EXPECT_EQ(readLine(reader, line, &echo), 13);

    // The new bytes go after the existing "name=", while the echo holds only the new bytes.
    EXPECT_STREQ(line.c_str(), "name=ab\bc");
    EXPECT_STREQ(echo.text().c_str(), "ab\bc");  // neither the NUL nor the line end
}

TEST(ReadLine, LimitKeepsOnlyTheStartOfALongLineAndReadsPastTheRest)
{
    ScriptedPeer peer({"abcdef", "gh\r", "ij\r"});
    LBufferedStream reader(&peer);
    LStringStream echo;
    LString line;

    // With limit 3 "abc" is kept and "def" and "gh" are read and dropped up to the CR, so the next
    // call starts at "ij".
    EXPECT_EQ(readLine(reader, line, &echo, 3), 13);
    EXPECT_STREQ(line.c_str(), "abc");
    EXPECT_STREQ(echo.text().c_str(), "abc");

    line.clear();
    EXPECT_EQ(readLine(reader, line, nullptr, 3), 13);
    EXPECT_STREQ(line.c_str(), "ij") << "the next line starts after the line end";
}

// A line cut at its limit never ends inside a double-byte character; one
// that fits whole keeps it.
TEST(ReadLine, TheLimitNeverCutsACharacterInTwo)
{
    // With limit 3, "ab" plus a two-byte character would need 4 bytes, so it stops at "ab"; with
    // limit 4 it fits.
    const struct {
        std::string typed;
        int limit;
        std::string kept;
    } cases[] = {
        {"ab\x82\xA0"
         "cd\r",
         3, "ab"},
        {"ab\x82\xA0"
         "cd\r",
         4, "ab\x82\xA0"},
        {"\x82\xA0\x82\xA0\r", 3, "\x82\xA0"},
        {"ab\x82\r", 3, "ab\x82"},  // not cut: a lone lead byte the client sent stays
    };
    for (const auto& c : cases) {
        ScriptedPeer peer({c.typed});
        LBufferedStream reader(&peer);
        LString line;
        EXPECT_EQ(readLine(reader, line, nullptr, c.limit), 13);
        EXPECT_EQ(std::string(line.data(), line.length()), c.kept) << c.typed << " limit " << c.limit;
    }
}

// backspaceSet holds the bytes that act as backspace; every other byte is text.
struct BackspaceCase {
    const char* name;
    std::string text;
    std::string backspaceSet;
    std::string expected;
};

void PrintTo(const BackspaceCase& c, std::ostream* os) { *os << c.name; }

class ApplyBackspaces : public ::testing::TestWithParam<BackspaceCase> {};

TEST_P(ApplyBackspaces, DeletesWholeCharacters)
{
    const BackspaceCase& c = GetParam();
    // The length is passed, so NUL and high bytes in the text are kept.
    LString text(c.text.data(), static_cast<int>(c.text.size()));
    LString set(c.backspaceSet.data(), static_cast<int>(c.backspaceSet.size()));

    applyBackspaces(text, set);

    EXPECT_EQ(std::string(text.data(), text.length()), c.expected);
}

const std::string kBsDel = "\b\x7F";

// Characters are found by scanning from the start: in "TrailByteThatLooksLikeALeadByte" the \x88
// is the trail of \x82, and in "ByteAfterALeadByteIsNoBackspace" the \b after a lead byte is its
// trail, so nothing is deleted. With CR in the set, "ab\r\ncd\r" keeps its CR LF pair and the
// final CR deletes "d".
INSTANTIATE_TEST_SUITE_P(
    LineInput, ApplyBackspaces,
    ::testing::Values(BackspaceCase{"SingleByte", "ab\bc", kBsDel, "ac"},
                      BackspaceCase{"EachMemberOfTheSet", "abc\x7F\b", kBsDel, "a"},
                      BackspaceCase{"DoubleByteCharacterGoesWhole", "x\x82\xA0\b", kBsDel, "x"},
                      BackspaceCase{"SeveralDoubleByteCharacters", "\x88\x9F\x82\xA0\x82\xA2\b\b", kBsDel, "\x88\x9F"},
                      BackspaceCase{"TrailByteThatLooksLikeALeadByte", "\x82\x88\x82\x81\b", kBsDel, "\x82\x88"},
                      BackspaceCase{"HalfWidthKatakanaIsOneByte", "a\xB1\b", kBsDel, "a"},
                      BackspaceCase{"CrLfIsOneCharacter", "ab\r\n\b", kBsDel, "ab"},
                      BackspaceCase{"LoneCrIsOneCharacter", "ab\r\b", kBsDel, "ab"},
                      BackspaceCase{"BackspaceOnEmptyResultDoesNothing", "\b\b\ba\b\bb", kBsDel, "b"},
                      BackspaceCase{"ByteAfterALeadByteIsNoBackspace", "a\x82\b", kBsDel, "a\x82\b"},
                      BackspaceCase{"LeadByteAtTheEndStaysAlone", "ab\x82", kBsDel, "ab\x82"},
                      BackspaceCase{"OnlyTheSetDeletes", "a\bb", "\x7F", "a\bb"},
                      BackspaceCase{"EmptySetChangesNothing", "a\b\x7F", "", "a\b\x7F"},
                      BackspaceCase{"CrInTheSetLeavesCrLfAlone", "ab\r\ncd\r", "\r", "ab\r\nc"}),
    [](const ::testing::TestParamInfo<BackspaceCase>& info) { return std::string(info.param.name); });

}  // namespace
