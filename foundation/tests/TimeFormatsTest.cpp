/*
 * Tests the date-time record, durations, byte sizes and the account name helper by parsing and
 * formatting fixed values and comparing the exact text and fields. makeTime builds a record whose
 * time fields default to the unset marker, so one helper gives both date-only and full records.
 * Parse tests start from a known value to show which fields a text overwrites and which it leaves.
 * The file time test sets a file's last write time through the Win32 API and reads it back as
 * text.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/time/LByteSize.h"
#include "foundation/time/LDateTime.h"
#include "foundation/time/LDuration.h"
#include "tests/support/TempFolder.h"
#include "foundation/processes/UserName.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;

constexpr uint16_t kUnset = LDateTime::kUnsetTime;

// Values are narrowed to uint16_t; kUnset passes through unchanged, so a call with only year,
// month and day leaves the time unset.
LDateTime makeTime(int year, int month, int day, int hour = kUnset, int minute = kUnset, int second = kUnset,
                   int ms = kUnset)
{
    LDateTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    t.second = static_cast<uint16_t>(second);
    t.milliseconds = static_cast<uint16_t>(ms);
    return t;
}

TEST(LDateTimeTest, ANewRecordIsUnset)
{
    // A new record has 0 in its date fields and kUnset in its time fields.
    LDateTime t;
    EXPECT_EQ(t.year, 0);
    EXPECT_EQ(t.day, 0);
    EXPECT_EQ(t.hour, kUnset);
    EXPECT_EQ(t.milliseconds, kUnset);
}

TEST(LDateTimeTest, FormatReplacesTheDestination)
{
    LDateTime t = makeTime(2024, 5, 17, 9, 30, 0, 250);
    LString text("old content");
    // Any old content is replaced; the year keeps two digits, and milliseconds appear only when
    // the flag is true, padded to three digits (6 becomes "006").
    t.format(text, true);
    EXPECT_EQ(text, "24/05/17 09:30:00.250");
    t.format(text, false);
    EXPECT_EQ(text, "24/05/17 09:30:00");
    makeTime(2000, 1, 2, 3, 4, 5, 6).format(text, true);
    EXPECT_EQ(text, "00/01/02 03:04:05.006");
}

TEST(LDateTimeTest, NowHasTheStampShape)
{
    LString text;
    // 21 characters: two-digit year, month and day, then the time with milliseconds.
    LDateTime::now(text, true);
    ASSERT_EQ(text.length(), 21) << text.c_str();
    const char* shape = "dd/dd/dd dd:dd:dd.ddd";
    for (int i = 0; i < 21; ++i) {
        if (shape[i] == 'd') EXPECT_TRUE(text.c_str()[i] >= '0' && text.c_str()[i] <= '9') << text.c_str();
        else EXPECT_EQ(text.c_str()[i], shape[i]) << text.c_str();
    }
}

TEST(LDateTimeTest, ParseReadsDatesAndTimesOverTheCurrentValues)
{
    struct Case {
        const char* text;
        int result;
        LDateTime expected;  // starting from 1999/12/31 23:58:59.500
    };
    // Each case shows which fields a text overwrites and which keep start's values.
    const LDateTime start = makeTime(1999, 12, 31, 23, 58, 59, 500);
    // "05/17" sets month and day, "2024/05" year and month, "17/" the day and "2024/" the year;
    // "7:" sets only the hour, and "10:75" stores minute 75 unchanged. Every failing case expects
    // start, so a rejected text changes no field, including a valid date before a bad time.
    const Case cases[] = {
        {"2024/05/17 12:30", 0, makeTime(2024, 5, 17, 12, 30, 59, 500)},
        {"2024-05-17", 0, makeTime(2024, 5, 17, 23, 58, 59, 500)},
        {"05/17", 0, makeTime(1999, 5, 17, 23, 58, 59, 500)},
        {"2024/05", 0, makeTime(2024, 5, 31, 23, 58, 59, 500)},
        {"17/", 0, makeTime(1999, 12, 17, 23, 58, 59, 500)},
        {"2024/", 0, makeTime(2024, 12, 31, 23, 58, 59, 500)},
        {"12:30:15", 0, makeTime(1999, 12, 31, 12, 30, 15, 500)},
        {"7:", 0, makeTime(1999, 12, 31, 7, 58, 59, 500)},
        {"10:75", 0, makeTime(1999, 12, 31, 10, 75, 59, 500)},  // no carrying
        {"12:30 2024/05/17", 0, makeTime(2024, 5, 17, 12, 30, 59, 500)},
        {"", 0, start},
        {"12", 1, start},             // a lone number
        {"2024/05/17 12", 1, start},  // the time has no separator
        {"1/2/3/4", 1, start},        // four date numbers
        {"1:2:3:4", 1, start},
        {"12.30", 1, start},
        {"99999/1/1", 1, start},  // too large for the field
    };
    for (const Case& c : cases) {
        // A fresh copy of start for each case, so an earlier case cannot leak into the next.
        LDateTime t = start;
        EXPECT_EQ(t.parse(c.text), c.result) << c.text;
        EXPECT_EQ(t.compare(c.expected), 0) << c.text;
        EXPECT_EQ(t.year, c.expected.year) << c.text;
        EXPECT_EQ(t.month, c.expected.month) << c.text;
        EXPECT_EQ(t.day, c.expected.day) << c.text;
        EXPECT_EQ(t.hour, c.expected.hour) << c.text;
        EXPECT_EQ(t.minute, c.expected.minute) << c.text;
        EXPECT_EQ(t.second, c.expected.second) << c.text;
        EXPECT_EQ(t.milliseconds, c.expected.milliseconds) << c.text;
    }
}

TEST(LDateTimeTest, FormatAndParseRoundTrip)
{
    LDateTime original = makeTime(2024, 5, 17, 9, 30, 45);
    LString text;
    original.format(text);
    LDateTime back;
    ASSERT_EQ(back.parse(text.c_str()), 0) << text.c_str();
    // The formatted year has two digits, so 2024 comes back as 24.
    EXPECT_EQ(back.year, 24);  // the text keeps two digits of the year
    EXPECT_EQ(back.month, 5);
    EXPECT_EQ(back.day, 17);
    EXPECT_EQ(back.hour, 9);
    EXPECT_EQ(back.minute, 30);
    EXPECT_EQ(back.second, 45);
}

TEST(LDateTimeTest, CompareSkipsFieldsUnsetInEither)
{
    struct Case {
        LDateTime a;
        LDateTime b;
        int expected;
    };
    // Fields are compared from year down, and any field unset in either record is skipped. A date
    // with year, month and day of 0 counts as unset, so 8:00 against 9:00 gives -1, and a new
    // record equals anything.
    const Case cases[] = {
        {makeTime(2024, 5, 17), makeTime(2024, 5, 17, 12, 0, 0), 0},
        {makeTime(2024, 5, 17), makeTime(2024, 5, 18, 0, 0, 0), -1},
        {makeTime(2025, 1, 1), makeTime(2024, 12, 31), 1},
        {makeTime(2024, 5, 17, 12, 0, 1), makeTime(2024, 5, 17, 12, 0, 0), 1},
        {makeTime(2024, 5, 17, 12, 0, 0, 1), makeTime(2024, 5, 17, 12, 0, 0, 2), -1},
        {makeTime(0, 0, 0, 8, 0), makeTime(2024, 5, 17, 9, 0), -1},
        {LDateTime(), makeTime(2024, 5, 17, 9, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compare(c.b), c.expected);
        // Swapping the operands must flip the sign.
        EXPECT_EQ(c.b.compare(c.a), -c.expected);
    }
}

TEST(LDateTimeTest, ValidityLooksOnlyAtSetFields)
{
    // Only set fields are range-checked, so an all-unset record is valid.
    EXPECT_TRUE(LDateTime().isValid());
    EXPECT_TRUE(makeTime(2024, 12, 31, 23, 59, 59).isValid());
    EXPECT_FALSE(makeTime(2024, 13, 1).isValid());
    EXPECT_FALSE(makeTime(2024, 1, 32).isValid());
    EXPECT_FALSE(makeTime(2024, 1, 1, 24, 0, 0).isValid());
    EXPECT_FALSE(makeTime(2024, 1, 1, 0, 60, 0).isValid());
    EXPECT_FALSE(makeTime(2024, 1, 1, 0, 0, 60).isValid());
}

TEST(LDateTimeTest, FileTimeGivesTheSizeAndTheLastWriteTime)
{
    TempFolder folder;
    LString name = folder.writeFile("f.txt", "twelve bytes");
    FILETIME when = {};
    // The SYSTEMTIME fields in order are year, month, day of week, day, hour, minute, second and
    // milliseconds; the day of week is ignored by the conversion.
    SYSTEMTIME fixed = {2023, 11, 0, 4, 5, 6, 7, 0};
    SystemTimeToFileTime(&fixed, &when);
    // Only attribute-writing access is needed to change the file times.
    HANDLE h = CreateFileA(name.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    CloseHandle(h);
    LString text("old");
    // fileTime returns the size in bytes and replaces "old" with the last write time in the short
    // format.
    EXPECT_EQ(fileTime(name.c_str(), text), 12);
    EXPECT_EQ(text, "23/11/04 05:06:07");

    CapturedErrors errors;
    // A missing file gives -1 and reports an error through the captured error sink.
    EXPECT_EQ(fileTime((folder / "missing").c_str(), text), -1);
    EXPECT_TRUE(errors.contains("cannot open file"));
}

TEST(LDurationTest, ParseAddsToTheValue)
{
    struct Case {
        const char* text;
        int result;
        int seconds;  // starting from 10
    };
    // Parsing adds to the existing 10 seconds: "1d 2h" gives 86400 + 7200 + 10 = 93610, a bare
    // number counts as seconds ("1h30" gives 3600 + 30 + 10 = 3640), and units may be upper case.
    // Every failure leaves 10, even after a valid prefix such as "1h".
    const Case cases[] = {
        {"", 0, 10},         {"45", 0, 55},          {"1w", 0, 604810}, {"1d 2h", 0, 93610}, {"1D2H3M4S", 0, 93794},
        {"1,000s", 0, 1010}, {"1h30", 0, 3640},      {"h", 1, 10},      {"5x", 1, 10},       {"-5s", 1, 10},
        {"1h2q", 1, 10},     {"99999999999", 1, 10},
    };
    for (const Case& c : cases) {
        LDuration d;
        d.seconds = 10;
        EXPECT_EQ(parseDuration(c.text, d), c.result) << c.text;
        EXPECT_EQ(d.seconds, c.seconds) << c.text;
    }
}

TEST(LDurationTest, FormatWritesOnlyTheUnitsThatAreThere)
{
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "1d1h1m1s"},
        {60, "1m"},
        {0, ""},
        {59, "59s"},
        {2 * 86400 + 5, "2d5s"},
        {3600, "1h"},
        {-30, ""},
    };
    for (const Case& c : cases) {
        // The ">" prefix shows that formatting appends; units run from days down to seconds, units
        // that are zero are left out, and zero or negative totals write nothing.
        LString text(">");
        formatDuration(LDuration{c.seconds}, text);
        LString expected(">");
        expected.append(c.text);
        EXPECT_EQ(text, expected) << c.seconds;
    }
}

TEST(LDurationTest, FormatAndParseRoundTrip)
{
    // 1000000 seconds formats as 11d13h46m40s: 950400 + 46800 + 2760 + 40.
    for (int seconds : {1, 61, 3599, 90061, 1000000}) {
        LString text;
        formatDuration(LDuration{seconds}, text);
        LDuration back;
        ASSERT_EQ(parseDuration(text.c_str(), back), 0) << text.c_str();
        EXPECT_EQ(back.seconds, seconds) << text.c_str();
    }
}

TEST(LByteSizeTest, ParseSize)
{
    struct Case {
        const char* text;
        int result;
        uint64_t bytes;  // starting from 7
    };
    // Unlike durations, a successful parse replaces the starting 7, and empty text gives 0. "12K"
    // is 12 * 1024; "1000000000000" comes out as 1000000 * 2^20 bytes, per the case's own note.
    // Failures leave 7.
    const Case cases[] = {
        {"12K", 0, 12288},    {"12k", 0, 12288},
        {"1,536", 0, 1536},   {"007", 0, 7},
        {"3 M", 0, 3u << 20}, {"2G", 0, 2ull << 30},
        {"4K ", 0, 4096},     {"1000000000000", 0, 1000000ull << 20},  // thousands of a unit count as the next
        {"", 0, 0},           {"5X", 1, 7},
        {"5KB", 1, 7},        {"1000000000000G", 1, 7},
    };
    for (const Case& c : cases) {
        LByteSize size(7);
        EXPECT_EQ(parseSize(c.text, size), c.result) << c.text;
        EXPECT_EQ(size.value(), c.bytes) << c.text;
    }
}

TEST(LByteSizeTest, FormatSize)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // The largest unit that divides the size exactly is used, with comma groups: 1000 * 1024 gives
    // "1,000K", and 2^32 + 1024 gives 4194304 + 1 = "4,194,305K". 1234567 is not a multiple of
    // 1024, so it stays in bytes.
    const Case cases[] = {
        {0, "0"},           {1536, "1,536"},         {2048, "2K"},
        {1048576, "1M"},    {1000 * 1024, "1,000K"}, {1234567, "1,234,567"},
        {5ull << 30, "5G"}, {1ull << 40, "1X"},      {(1ull << 32) + 1024, "4,194,305K"},
    };
    for (const Case& c : cases) {
        LString text;
        formatSize(LByteSize(c.bytes), text);
        EXPECT_EQ(text, c.text) << c.bytes;
    }
}

TEST(LByteSizeTest, ArithmeticOverSixtyFourBits)
{
    // The size is kept as two 32-bit halves; adding 1 to 0xFFFFFFFF carries into the high half.
    LByteSize total(0xFFFFFFFFu);
    LByteSize one(1);
    total.add(one);
    EXPECT_EQ(total.high(), 1u);
    EXPECT_EQ(total.low(), 0u);
    EXPECT_TRUE(total.greater(one));
    EXPECT_FALSE(one.greater(total));
    EXPECT_TRUE(total.equals(LByteSize(0x100000000ull)));
    EXPECT_FALSE(total.equalsSmall(0));
    EXPECT_TRUE(one.equalsSmall(1));
}

TEST(UserNameTest, TheAccountHasAName)
{
    LString name("user=");
    // The name is appended after the 5 bytes of "user=", so a longer result means something was
    // added.
    userName(name);
    EXPECT_GT(name.length(), 5);
}

}  // namespace
}  // namespace corvane
