/*
 * Tests LineHistory, the recall list of typed lines. add keeps ten entries at most, newest at
 * index 0, and skips empty lines and a line equal to the one just added. previous and next move a
 * cursor through the entries and write the recalled one into the output after one erase byte per
 * typed column; copyRest returns the newest line's text beyond a column.
 */
#include <gtest/gtest.h>

#include "server/telnet/LineHistory.h"

using namespace corvane;

namespace {
// The output starts as "typed", so a call that recalls nothing shows as unchanged text; lineLength
// 0 adds no erase bytes.
LString recalled(LineHistory& h, bool older, int lineLength = 0)
{
    LString out("typed");
    if (older) h.previous(out, lineLength, '\b');
    else h.next(out, lineLength, '\b');
    return out;
}
}  // namespace

TEST(LineHistory, KeepsTenNewestFirstWithoutRepeatsOrEmptyLines)
{
    LineHistory h;
    // Eleven lines each added twice: the repeats are stored once, and the eleventh pushes cmd1
    // out.
    for (int i = 1; i <= 11; ++i) {
        LString line;
        line.appendFormat("cmd%d", i);
        h.add(line);
        h.add(line);  // the same line twice in a row is stored once
    }
    h.add(LString(""));
    ASSERT_EQ(h.count(), 10);
    EXPECT_STREQ(h.at(0).c_str(), "cmd11");
    EXPECT_STREQ(h.at(9).c_str(), "cmd2");  // cmd1 dropped
}

TEST(LineHistory, PreviousGoesOlderAndNextShowsTheSameAgain)
{
    LineHistory h;
    h.add(LString("dir"));
    h.add(LString("ver"));
    EXPECT_STREQ(recalled(h, true).c_str(), "ver");
    EXPECT_STREQ(recalled(h, true).c_str(), "dir");
    EXPECT_STREQ(recalled(h, true).c_str(), "typed");  // nothing older: unchanged
    EXPECT_STREQ(recalled(h, false).c_str(), "dir");   // right after previous: the same entry
    EXPECT_STREQ(recalled(h, false).c_str(), "ver");
    EXPECT_STREQ(recalled(h, false).c_str(), "typed");  // back at the start
    // Three typed columns give three '\b' bytes before the entry; after returning to the start,
    // previous recalls the newest entry again.
    EXPECT_STREQ(recalled(h, true, 3).c_str(), "\b\b\bver");
}

TEST(LineHistory, CopyRestGivesWhatTheNewestLineHasBeyondTheColumn)
{
    LineHistory h;
    LString out;
    h.copyRest(out, 0);
    EXPECT_STREQ(out.c_str(), "");
    h.add(LString("echo hello"));
    h.previous(out, 0, '\b');
    // Column 5 of "echo hello" leaves "hello", which is appended to out's existing "echo hello".
    h.copyRest(out, 5);  // also resets the cursor
    EXPECT_STREQ(out.c_str(), "echo hellohello");
    LString again;
    h.previous(again, 0, '\b');
    EXPECT_STREQ(again.c_str(), "echo hello");
    LString shortLine;
    // A column beyond the line's end gives nothing.
    h.copyRest(shortLine, 20);
    EXPECT_STREQ(shortLine.c_str(), "");
}
