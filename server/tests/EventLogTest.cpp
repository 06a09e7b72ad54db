// The event log as the settings drive it: which file is written, when it is
// emptied, which channels reach it, and how client commands appear.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/TempFolder.h"
#include "server/app/EventLog.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;

// Builds the std::string with the stored length, so the whole file arrives even if a NUL byte sits
// inside it.
std::string fileText(const LString& path)
{
    LString bytes = TempFolder::readFile(path.c_str());
    return std::string(bytes.c_str(), bytes.length());
}

// The texts of the file's lines, each checked for its time stamp.
std::vector<std::string> loggedTexts(const LString& path)
{
    // The capture uses [\s\S]* rather than .*, so a line whose text still holds a stray CR or
    // other control byte is returned for comparison instead of failing the match.
    static const std::regex stamped(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d  ([\s\S]*)$)");
    std::vector<std::string> texts;
    std::string all = fileText(path);
    // Lines are split only on CR LF; a final line without CR LF is reported and ends the scan, so
    // a missing line end is never silently accepted.
    for (size_t begin = 0; begin < all.size();) {
        size_t end = all.find("\r\n", begin);
        EXPECT_NE(end, std::string::npos) << "every line ends";
        if (end == std::string::npos) break;
        std::string line = all.substr(begin, end - begin);
        std::smatch match;
        if (std::regex_match(line, match, stamped)) texts.push_back(match[1]);
        else ADD_FAILURE() << "no time stamp: " << line;
        // Skips the two bytes of the CR LF just found.
        begin = end + 2;
    }
    return texts;
}

// Any existing path counts, a folder as well as a file.
bool exists(const LString& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class EventLogTest : public ::testing::Test {
protected:
    // Closing here means a test that stops at a failed assertion does not leave the log open for
    // the next test.
    void TearDown() override { closeLogFile(); }

    // Both fields change under settings.lock; an empty name stays empty instead of becoming the
    // folder's path, and logF defaults to on.
    void logTo(const char* name, int logF = 1)
    {
        LLock hold(settings.lock);
        settings.logF = logF;
        settings.logFName = name[0] ? (folder / name).c_str() : "";
    }

    TempFolder folder;
    Settings settings;
};

TEST_F(EventLogTest, OpenedLogStartsEmptyAndStampsWhatEveryChannelSays)
{
    CapturedErrors errors;
    // The file already holds a line; expecting exactly three lines later shows that opening
    // empties it.
    LString path = folder.writeFile("Corvd.log", "the previous run\r\n");
    logTo("Corvd.log");
    updateLogFile(settings);
    ASSERT_TRUE(logFileOpen());

    printMessage("起動\n");
    reportError("something failed");
    printNotice("a notice");
    closeLogFile();
    EXPECT_FALSE(logFileOpen());
    // Written after closing, so it must not appear among the logged lines.
    printMessage("after the close");

    std::vector<std::string> texts = loggedTexts(path);
    ASSERT_EQ(3u, texts.size()) << fileText(path);
    EXPECT_EQ("起動", texts[0]);
    // Only searched for, because an error line may carry text around the message.
    EXPECT_NE(std::string::npos, texts[1].find("something failed"));
    EXPECT_EQ("a notice", texts[2]);
}

TEST_F(EventLogTest, NewNameTakesEffectOnlyAfterLoggingWasOffAndOnAgain)
{
    logTo("first.log");
    updateLogFile(settings);
    logTo("second.log");
    // Logging is still on, so the new name is not used yet.
    updateLogFile(settings);
    printMessage("still the first");
    EXPECT_FALSE(exists(folder / "second.log"));

    logTo("second.log", 0);
    updateLogFile(settings);
    EXPECT_FALSE(logFileOpen());
    // Logging is off here, so neither file may contain this text.
    printMessage("written nowhere");
    logTo("second.log");
    updateLogFile(settings);
    printMessage("now the second");
    closeLogFile();

    EXPECT_EQ(std::vector<std::string>{"still the first"}, loggedTexts(folder / "first.log"));
    EXPECT_EQ(std::vector<std::string>{"now the second"}, loggedTexts(folder / "second.log"));
}

TEST_F(EventLogTest, EmptyNameKeepsLoggingOff)
{
    // A name of nothing with logging on must not open any file.
    logTo("");
    updateLogFile(settings);
    EXPECT_FALSE(logFileOpen());
}

TEST_F(EventLogTest, CommandsAreLoggedAsTyped)
{
    struct Case {
        const char* typed;
        const char* logged;
    } cases[] = {
        {"dir\r\n", "> dir"},
        {"echo %s %d %n 100%\r\n", "> echo %s %d %n 100%"},
        {"type \"表示.txt\"\n\r", "> type \"表示.txt\""},
        {"\r\n", "> "},
        // Control bytes inside the line are written escaped, so a client
        // cannot start a log line of its own.
        {"a\rb\r", "> a\\rb"},
        {"a\r\n26/01/01 00:00:00  FAKE\r\n", "> a\\r\\n26/01/01 00:00:00  FAKE"},
        {"\x1b[2J\tx\r\n", "> \\033[2J\\tx"},
    };
    logTo("Corvd.log");
    updateLogFile(settings);
    // Each command becomes one line: "> " and the text without its line end, with CR, LF, ESC and
    // TAB inside escaped; "a\rb\r" loses its final CR and becomes "> a\\rb".
    for (const Case& c : cases) logCommand(c.typed);
    closeLogFile();

    std::vector<std::string> texts = loggedTexts(folder / "Corvd.log");
    // An unescaped CR LF inside a command would split it into extra lines and fail this count.
    ASSERT_EQ(std::size(cases), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(cases[i].logged, texts[i]) << cases[i].typed;
}

// The server goes on without its log until logging is switched off and on.
TEST_F(EventLogTest, LogThatCannotBeOpenedIsReportedAndWritesNothing)
{
    CapturedErrors errors;
    // A folder at the log's path makes opening the file fail.
    folder.makeFolder("taken");
    logTo("taken");
    updateLogFile(settings);
    EXPECT_TRUE(errors.contains("cannot open log file")) << errors.text();
    // Must not crash, and goes to no file.
    printMessage("goes nowhere");

    logTo("taken", 0);
    updateLogFile(settings);
    EXPECT_FALSE(logFileOpen());
}

}  // namespace
}  // namespace corvane
