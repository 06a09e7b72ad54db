/*
 * Checks LLogFile, which writes each call as text prefixed by a date and time stamp.
 * StoppedClockLog overrides currentTime so that stamps are predictable. The second constructor
 * argument chooses appending over truncating, and the third chooses whether each text is ended
 * with CR LF. Inner scopes close the log before its file is read back.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/reporting/LLogFile.h"
#include "foundation/reporting/ReportChannels.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;

// A log file whose clock stands at 09:30:00 on 17 May 2024.
class StoppedClockLog : public LLogFile {
public:
    using LLogFile::LLogFile;

protected:
    // The fields follow SYSTEMTIME order: year, month, day of week, day, hour, minute, second and
    // milliseconds.
    void currentTime(SYSTEMTIME& time) override { time = SYSTEMTIME{2024, 5, 5, 17, 9, 30, 0, 0}; }
};

TEST(LLogFileTest, EachWriteIsAStampedLine)
{
    TempFolder folder;
    LString name = folder / "Corvd.log";
    {
        StoppedClockLog log(name.c_str(), false, true);
        ASSERT_TRUE(log.isOpen());
        log.write("started\n");
        log.write("no line end");
        log.write("two\nlines");
    }
    // The stamp is yy/mm/dd hh:mm:ss followed by two spaces. An inner \n becomes CR LF, and only
    // the start of each write is stamped.
    EXPECT_EQ(TempFolder::readFile(name.c_str()),
              "24/05/17 09:30:00  started\r\n"
              "24/05/17 09:30:00  no line end\r\n"
              "24/05/17 09:30:00  two\r\nlines\r\n");
}

TEST(LLogFileTest, WithoutCompleteLinesATextKeepsItsOpenEnd)
{
    TempFolder folder;
    LString name = folder / "open.log";
    {
        StoppedClockLog log(name.c_str(), false, false);
        log.write("partial");
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "24/05/17 09:30:00  partial");
}

TEST(LLogFileTest, AppendKeepsWhatWasLoggedBefore)
{
    TempFolder folder;
    LString name = folder.writeFile("Corvd.log", "earlier\r\n");
    {
        StoppedClockLog log(name.c_str(), true, true);
        log.write("later");
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "earlier\r\n24/05/17 09:30:00  later\r\n");
    {
        StoppedClockLog log(name.c_str(), false, true);
        log.write("fresh");
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "24/05/17 09:30:00  fresh\r\n");
}

TEST(LLogFileTest, TimeStampsCanBeSwitchedOff)
{
    TempFolder folder;
    LString name = folder / "plain.log";
    {
        StoppedClockLog log(name.c_str(), false, true);
        log.setTimeStamps(false);
        log.write("bare");
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "bare\r\n");
}

TEST(LLogFileTest, TheRealClockStampsEveryLine)
{
    TempFolder folder;
    LString name = folder / "real.log";
    {
        LLogFile log(name.c_str(), false, true);
        log.write("x");
    }
    LString content = TempFolder::readFile(name.c_str());
    // 17 stamp characters, two spaces, the x and CR LF make 22. Positions 2 and 11 hold the first
    // / and the first : of the stamp.
    ASSERT_EQ(content.length(), 17 + 2 + 1 + 2) << content.c_str();
    EXPECT_EQ(content.c_str()[2], '/');
    EXPECT_EQ(content.c_str()[11], ':');
    EXPECT_TRUE(content.endsWith("  x\r\n"));
}

TEST(LLogFileTest, AFileThatCannotBeOpenedIsReportedAndWritesNothing)
{
    TempFolder folder;
    CapturedErrors errors;
    StoppedClockLog log((folder / "no-folder\\x.log").c_str(), false, true);
    EXPECT_FALSE(log.isOpen());
    EXPECT_TRUE(errors.contains("cannot open file")) << errors.text();
    // A failed open is reported twice, first as the file error and then by the log itself.
    EXPECT_TRUE(errors.contains("Error: cannot open log file\n")) << errors.text();
    EXPECT_EQ(log.write("lost"), 0);
}

TEST(LLogFileTest, AttachedToTheErrorChannelItLogsReports)
{
    TempFolder folder;
    LString name = folder / "errors.log";
    {
        StoppedClockLog log(name.c_str(), false, true);
        CapturedErrors errors;  // resets the message count
        attachError(&log);
        reportError("something %s", "broke");
        detachError(&log);
    }
    // A report arrives as "Error: " plus the formatted message, stamped like any other write.
    // Detaching before the log is destroyed stops the channel from keeping a pointer to it.
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "24/05/17 09:30:00  Error: something broke\r\n");
}

}  // namespace
}  // namespace corvane
