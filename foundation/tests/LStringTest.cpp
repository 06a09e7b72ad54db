/*
 * Tests LString and the block allocator under it: capacity growth and shrinking in block-class
 * steps, refusal of sizes no block can hold, editing, searching, comparing, double-byte handling,
 * newline and number conversion, and free text helpers. The capacities expected here are block
 * totals less 4 bytes, so a string's growth follows the size classes the BlockAllocator tests
 * list. CapturedErrors gathers reports so refusals can be checked by their text.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/core/BlockAllocator.h"
#include "foundation/text/LString.h"
#include "tests/support/CapturedErrors.h"

using namespace corvane;

TEST(LStringCapacity, NewStringHasRoomForSixBytes)
{
    LString s;
    // 8 is a 12-byte block less 4, the same block a 7-byte request gets below.
    EXPECT_EQ(s.capacity(), 8);
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s.c_str(), "");
}

// Sizes near the top of an int must not wrap round into a small block.
TEST(LStringCapacity, SizesNoBlockCanHoldAreRefusedWithAReport)
{
    corvane::testing::CapturedErrors errors;
    LString s("abc");
    int capacity = s.capacity();
    // INT_MAX plus terminator and overhead would overflow int; the request must be reported as too
    // long and leave contents and block as they were.
    s.reserve(INT_MAX);
    EXPECT_TRUE(errors.contains("too long")) << errors.text();
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_EQ(s.capacity(), capacity);
    errors.clear();
    // On refusal reserveTail still returns the position just past the current 3 bytes.
    EXPECT_EQ(s.reserveTail(INT_MAX - 2), s.data() + 3);
    EXPECT_TRUE(errors.contains("too long")) << errors.text();
    EXPECT_EQ(s.capacity(), capacity);

    EXPECT_EQ(blockTotal(INT_MAX - 10), -1);
    // The largest accepted request still gets room for the 4 bytes of overhead.
    EXPECT_GE(blockTotal(kLargestBlockRequest), kLargestBlockRequest + 4);
}

TEST(LStringCapacity, GrowsInGranulesNotByDoubling)
{
    LString s;
    for (int i = 0; i < 7; ++i) s.appendChar('a');
    EXPECT_EQ(s.capacity(), 8);  // 7 bytes and the terminator still fit
    s.appendChar('a');
    EXPECT_EQ(s.capacity(), 12);  // need 9 -> usable 12
    EXPECT_STREQ(s.c_str(), "aaaaaaaa");
}

TEST(LStringCapacity, ShrinksWhenMoreThanTwiceWhatIsNeeded)
{
    LString s;
    s.reserve(107);
    ASSERT_EQ(s.capacity(), 108);
    // Need 11 against capacity 108 is more than twice, so the string moves to a 16-byte block with
    // 12 usable.
    s.assign("0123456789");
    EXPECT_EQ(s.capacity(), 12);
    EXPECT_STREQ(s.c_str(), "0123456789");
}

TEST(LStringCapacity, KeepsBlockWithinTwiceTheNeed)
{
    LString s;
    s.reserve(30);
    int before = s.capacity();
    s.assign("0123456789abcdef");  // need 17, capacity 32 <= 34
    EXPECT_EQ(s.capacity(), before);
}

TEST(BlockAllocator, SizeClassesAndPooling)
{
    struct Case {
        int request;
        int total;
        int index;
    } cases[] = {
        {7, 12, 3},     {9, 16, 4},       {60, 64, 16},     {61, 80, 21},     {252, 256, 32},
        {253, 320, 37}, {1020, 1024, 48}, {1021, 1280, 53}, {4092, 4096, 64}, {4093, 8192, -1},
    };
    // A request gets 4 bytes added and is rounded up in steps of 4 to 64, 16 to 256, 64 to 1024
    // and 256 to 4096; 61 + 4 = 65 rounds to 80. The index is 16 per passed tier plus total over
    // that step: 16 + 80 / 16 = 21. Above 4096 there is no class, index -1.
    for (const Case& c : cases) {
        EXPECT_EQ(blockTotal(c.request), c.total) << c.request;
        EXPECT_EQ(blockClassIndex(blockTotal(c.request)), c.index) << c.request;
    }
}

TEST(BlockAllocator, LargeBlocksGoBackToTheSystem)
{
    // With pooling on, freed blocks that have a class are kept for reuse rather than returned to
    // the system.
    enableBlockPooling();
    BlockStats before = blockStats();
    void* pooled = blockAlloc(4092);
    blockFree(pooled);
    BlockStats mid = blockStats();
    EXPECT_EQ(mid.systemAllocations, before.systemAllocations);
    EXPECT_EQ(mid.systemReleases, before.systemReleases);
    // 4093 has no class, so it comes from and goes back to the system, one call each.
    void* large = blockAlloc(4093);
    blockFree(large);
    BlockStats after = blockStats();
    EXPECT_EQ(after.systemAllocations, mid.systemAllocations + 1);
    EXPECT_EQ(after.systemReleases, mid.systemReleases + 1);
    // A freed pooled block is handed out again for the same class.
    void* again = blockAlloc(4000);
    // 4000 + 4 rounds up to the same 4096 class as the freed 4092 block, so the pool hands back
    // that very pointer.
    EXPECT_EQ(again, pooled);
    blockFree(again);
}

TEST(LStringEdit, InsertEraseOverwrite)
{
    LString s("abc");
    // Positions past the end append, and negative ones do too, as the next call shows.
    s.insert(1000, "d");
    EXPECT_STREQ(s.c_str(), "abcd");
    s.insert(-5, "e");
    EXPECT_STREQ(s.c_str(), "abcde");
    s.insert(0, nullptr);
    EXPECT_STREQ(s.c_str(), "abcde");

    LString six("abcdef");
    // A count of -1 erases to the end; the return is the bytes removed, 0 when the start is past
    // the end.
    EXPECT_EQ(six.erase(2, -1), 4);
    EXPECT_STREQ(six.c_str(), "ab");
    EXPECT_EQ(six.erase(5, 1), 0);

    LString o("hello");
    o.overwrite(3, "p!");
    EXPECT_STREQ(o.c_str(), "help!");
    o.overwrite(4, "ful");  // runs past the end: truncate and append
    EXPECT_STREQ(o.c_str(), "helpful");

    LString self("xy");
    self.append(self.c_str());  // appending itself must not read a freed block
    EXPECT_STREQ(self.c_str(), "xyxy");
}

TEST(LStringEdit, SmallHelpers)
{
    LString s;
    s.appendMbChar(0x82A0);  // あ
    s.appendMbChar('A');
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.charAt(0), 0x82);
    EXPECT_EQ(s.charAt(3), -1);
    // appendWord writes the low byte first: 0x4142 gives 0x42, then 0x41.
    s.appendWord(0x4142);
    EXPECT_EQ(s.charAt(3), 0x42);
    EXPECT_EQ(s.charAt(4), 0x41);
    LString line;
    line.appendLine("ok");
    EXPECT_STREQ(line.c_str(), "ok\r\n");
    LString f;
    f.appendFormat("%d-%s", 42, "x");
    EXPECT_STREQ(f.c_str(), "42-x");
}

TEST(LStringEdit, FormatIsBoundedToItsBuffer)
{
    LString big;
    big.appendChars('z', 20000);
    LString s;
    s.appendFormat("%s", big.c_str());
    // appendFormat writes into a bounded buffer, so a 20000-byte argument comes out cut to 9999
    // bytes.
    EXPECT_EQ(s.length(), 9999);
}

TEST(LStringSearch, FindsAndCounts)
{
    LString s("a,b,c");
    EXPECT_EQ(s.find(','), 1);
    EXPECT_EQ(s.find(',', 2), 3);
    EXPECT_EQ(s.find('x'), -1);
    EXPECT_EQ(s.rfind(','), 3);
    // The start is excluded: searching back from 3 finds the comma at 1.
    EXPECT_EQ(s.rfind(',', 3), 1);
    EXPECT_EQ(s.count(','), 2);
    // findInRange gives the first byte between its two bounds, here 'b' at 2.
    EXPECT_EQ(s.findInRange('b', 'c'), 2);
    EXPECT_EQ(s.replaceAll(",", ",,"), 2);  // scanning goes on after each insert
    EXPECT_STREQ(s.c_str(), "a,,b,,c");
}

TEST(LStringDbcs, FindTextSkipsMatchesOnTrailBytes)
{
    // 表 is 0x95 0x5C: its trail byte is a backslash.
    LString s("\x95\x5C\\");
    // The backslash at 1 is a trail byte and is skipped, so the match is the one at 2.
    EXPECT_EQ(s.findText("\\"), 2);
    EXPECT_TRUE(s.isTrailByte(1));
    EXPECT_FALSE(s.isTrailByte(2));
}

TEST(LStringDbcs, LastCharacterIsWholeDoubleByte)
{
    LString s("a表");
    // lastChar joins a double-byte character into one value, lead byte high; removeLastChar
    // returns how many bytes it took off.
    EXPECT_EQ(s.lastChar(), 0x955C);
    EXPECT_EQ(s.removeLastChar(), 2);
    EXPECT_STREQ(s.c_str(), "a");
    EXPECT_EQ(s.removeLastChar(), 1);
    EXPECT_EQ(s.lastChar(), -1);
}

TEST(LStringDbcs, LeadBytesCountedBackwards)
{
    // Two lead-class bytes in a row form one character; the byte after them
    // is a character of its own.
    LString s("\x81\x81\x41");
    EXPECT_FALSE(s.isTrailByte(0));
    EXPECT_TRUE(s.isTrailByte(1));
    EXPECT_FALSE(s.isTrailByte(2));
}

TEST(LStringDbcs, AppendUntilDoesNotStopInsideACharacter)
{
    LString s;
    // A trail byte equal to the delimiter does not end the copy; the return counts source bytes
    // used, 2 for the character and 1 for x, not the delimiter.
    int used = s.appendUntil('\\', "表x\\y");
    EXPECT_EQ(used, 3);
    EXPECT_STREQ(s.c_str(), "表x");
}

TEST(LStringCompare, CaseAndPrefixes)
{
    LString s("Hello");
    EXPECT_EQ(s.compare("Hello"), 0);
    // Case-sensitive compare returns exactly -1, 0 or 1; with kNoCase only the sign is checked.
    EXPECT_EQ(s.compare("Hellp"), -1);
    EXPECT_EQ(s.compare("Hell"), 1);
    EXPECT_EQ(s.compare("HELLO", LString::kNoCase), 0);
    EXPECT_LT(s.compare("HELLP", LString::kNoCase), 0);
    EXPECT_TRUE(s.startsWith("He"));
    EXPECT_FALSE(s.startsWith("he"));
    EXPECT_TRUE(s.startsWithNoCase("he"));
    EXPECT_TRUE(s.endsWith("llo"));
    EXPECT_FALSE(s.endsWith("xHello"));
}

TEST(LStringTrim, RemovesSetsAndTrailingBytes)
{
    LString s("  ab  ");
    s.trimRight(" ");
    EXPECT_STREQ(s.c_str(), "  ab");
    s.trimLeft(" ");
    EXPECT_STREQ(s.c_str(), "ab");
    LString z("x0000");
    // The second argument caps how many bytes are removed; without it all trailing matches go.
    z.stripTrailing('0', 2);
    EXPECT_STREQ(z.c_str(), "x00");
    z.stripTrailing('0');
    EXPECT_STREQ(z.c_str(), "x");
}

TEST(LStringTokens, TakeToken)
{
    LString t;
    // Leading separators are skipped, the token runs to the next separator, and the return is
    // where it stopped: the comma at 5.
    EXPECT_EQ(t.takeToken(" ,", "  one, two"), 5);
    EXPECT_STREQ(t.c_str(), "one");
}

TEST(LStringNewlines, Conversions)
{
    struct Case {
        void (LString::*convert)();
        const char* in;
        const char* out;
    } cases[] = {
        {&LString::crToCrlf, "a\rb\r\nc\r", "a\r\nb\r\nc\r\n"},
        {&LString::crToLf, "a\rb\r\nc", "a\nb\r\nc"},
        {&LString::lfToCrlf, "a\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
        {&LString::crlfToLf, "a\r\nb\rc", "a\nb\rc"},
    };
    // Each converter changes only lone CRs, lone LFs or full pairs; line ends already in the
    // target form stay as they are.
    for (const Case& c : cases) {
        LString s(c.in);
        (s.*c.convert)();
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
}

TEST(LStringNumbers, ParsingAndGrouping)
{
    struct Case {
        const char* text;
        int base;
        int value;
    } cases[] = {
        {"12", 10, 12},  {"-7", 10, -7}, {"12x", 10, LString::kIntFailure}, {"", 10, 0},
        {"ff", 16, 255}, {" 1", 10, 1},  {"1 ", 10, LString::kIntFailure},
    };
    // Leading spaces are allowed but any trailing byte, even a space, gives kIntFailure; an empty
    // string gives 0.
    for (const Case& c : cases) EXPECT_EQ(LString(c.text).toInt(c.base), c.value) << c.text;
    // toUInt takes the full 32-bit range; a lone sign fails with kUIntFailure.
    EXPECT_EQ(LString("4294967295").toUInt(), 4294967295u);
    EXPECT_EQ(LString("-").toUInt(), LString::kUIntFailure);

    struct Group {
        const char* in;
        const char* out;
    } groups[] = {{"1234567", "1,234,567"}, {"123", "123"}, {"1234", "1,234"}, {"-1234", "-1,234"}};
    for (const Group& g : groups) {
        LString s(g.in);
        // Commas go every three digits from the right, with a leading minus kept outside the
        // groups.
        s.groupThousands();
        EXPECT_STREQ(s.c_str(), g.out);
    }
}

TEST(LStringWide, RoundTripThroughTheAnsiCodePage)
{
    LString s("abc");
    const wchar_t* w = s.toWide();
    EXPECT_EQ(std::wstring(w), L"abc");
    LString back;
    back.assignFromWide(L"xyz");
    EXPECT_STREQ(back.c_str(), "xyz");
    EXPECT_EQ(back.length(), 3);
}

TEST(FreeTextFunctions, Behave)
{
    EXPECT_EQ(lastByte("ab"), 'b');
    EXPECT_EQ(lastByte(""), -1);
    EXPECT_EQ(lastByte(nullptr), -1);
    EXPECT_TRUE(hasPrefixNoCase("CFG", "cf"));
    // hasPrefix takes the text first, so a prefix longer than the text fails.
    EXPECT_FALSE(hasPrefix("cf", "cfg"));
    // The second argument is the digit count; any non-hex digit gives -1.
    EXPECT_EQ(parseHex("2F", 2), 0x2F);
    EXPECT_EQ(parseHex("2G", 2), -1);
    EXPECT_EQ(charCodeAt("a表", 1), 0x955C);
    char* copy = duplicateText("dup");
    EXPECT_STREQ(copy, "dup");
    // The copy comes from the block allocator, so blockFree releases it.
    blockFree(copy);
}
