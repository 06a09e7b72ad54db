/*
 * Checks the reporting layer: report functions format a message and prefix it by kind. They send
 * it to the sinks attached with attachError, attachNotice or attachMessage, and also keep the
 * texts in a per-thread list. The tests cover a flood limit driven by a replaceable clock,
 * once-only reports, system error texts, and cutting of long arguments. They also cover stopping
 * and restarting while other threads print, and the status queue that posts to a registered
 * window. The fixture resets the shared count, once-only table and thread list around each test,
 * since that state outlives any single test.
 */
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/reporting/StatusMessages.h"
#include "foundation/reporting/ThreadMessages.h"
#include "tests/support/Deadline.h"

using namespace corvane;

namespace {

// Attaches a memory sink to the error channel and starts each test with a
// fresh count and once-only table.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetReporter();
        clearThreadMessages();
        attachError(&sink);
    }
    void TearDown() override
    {
        // Detached so that later reports do not reach this member sink after the fixture is
        // destroyed.
        detachError(&sink);
        resetReporter();
        clearThreadMessages();
    }
    const char* text() { return sink.text().c_str(); }
    LStringStream sink;
};

}  // namespace

TEST_F(ReporterTest, DecoratesBySeverity)
{
    reportWarning("careful %d", 1);
    reportError("broken");
    reportError("already ends\n");
    // A line end is added only when the text lacks one.
    EXPECT_STREQ(text(), "Warning: careful 1\nError: broken\nError: already ends\n");
}

TEST_F(ReporterTest, LimitDropsWarningsButNotErrors)
{
    // 50 warnings use up the allowance, so the 51st is dropped. An error still gets through, but a
    // Windows error is dropped like the warning.
    for (int i = 0; i < 50; ++i) reportWarning("w%d", i);
    sink.text().clear();
    reportWarning("the 51st");
    EXPECT_STREQ(text(), "");
    reportError("still shown");
    EXPECT_STREQ(text(), "Error: still shown\n");
    SetLastError(5);
    reportWindowsError("decorated kinds stop at the limit");
    EXPECT_STREQ(text(), "Error: still shown\n");
}

namespace {
// Fake time in milliseconds: the flood test steps 60000 to reach the next minute.
unsigned long long gFakeNow = 0;
unsigned long long fakeClock() { return gFakeNow; }
}  // namespace

// 50 a minute: a long-running server that once had a flood still reports
// the errors that come later, and the once-only table does not forget.
TEST_F(ReporterTest, FloodProtectionIsARateNotATotal)
{
    // The once-only report counts toward the 50, and 49 warnings fill the rest.
    gFakeNow = 1000000;
    setReportClock(fakeClock);
    reportErrorOnce("once %d", 1);
    for (int i = 0; i < 49; ++i) reportWarning("w%d", i);
    sink.text().clear();
    reportWarning("beyond the share");
    SetLastError(5);
    reportWindowsError("also beyond it");
    // 59999 ms later is still the same window, so the count has not restarted.
    gFakeNow += 59999;
    reportWarning("still the same minute");
    EXPECT_STREQ(text(), "");
    // At 60000 ms the window restarts, so the Windows error prints. The second once-only report
    // stays silent because the table keeps its format text across windows.
    gFakeNow += 1;
    SetLastError(5);
    reportWindowsError("a minute later");
    reportErrorOnce("once %d", 2);
    setReportClock(nullptr);
    EXPECT_NE(sink.text().findText("Windows Error: a minute later"), -1) << text();
    EXPECT_EQ(sink.text().findText("once"), -1) << text();
}

TEST_F(ReporterTest, OnceOnlyComparesTheFormatText)
{
    // Only the first call with the format "lost %s" prints, though its argument differs.
    reportErrorOnce("lost %s", "a");
    reportErrorOnce("lost %s", "b");
    reportErrorOnce("other");
    EXPECT_STREQ(text(), "Error: lost a\nError: other\n");
}

TEST_F(ReporterTest, WindowsErrorCarriesCodeAndSystemText)
{
    // ERROR_FILE_NOT_FOUND is code 2, and the system's text follows on a new line after a tab.
    SetLastError(ERROR_FILE_NOT_FOUND);
    reportWindowsError("CreateFile() failed");
    LString got(text());
    EXPECT_TRUE(got.startsWith("Windows Error: CreateFile() failed (CODE = 2)\n\t")) << got.c_str();
    EXPECT_TRUE(got.endsWith("\n"));
    EXPECT_GT(got.length(), 45);  // the system's text follows the tab

    sink.text().clear();
    // 0x2000FFFF is 536936447 in decimal. A null text leaves the message part empty, hence two
    // blanks before the code.
    SetLastError(0x2000FFFF);  // nobody has a text for this one
    reportWindowsError(nullptr);
    EXPECT_STREQ(text(), "Windows Error:  (CODE = 536936447)\n\t(no message)\n");
}

TEST_F(ReporterTest, WinSockErrorNamesAddressInUse)
{
    // WSAEADDRINUSE gets its own text, and any other code, here 10061, is shown by number.
    WSASetLastError(WSAEADDRINUSE);
    reportWinSockError("bind() failed");
    EXPECT_STREQ(text(), "WinSock Error: bind() failed\n\tSocket is in use\n");
    sink.text().clear();
    WSASetLastError(WSAECONNREFUSED);
    reportWinSockError("connect() failed");
    EXPECT_STREQ(text(), "WinSock Error: connect() failed\n\tError Code: 10061\n");
}

TEST_F(ReporterTest, OleErrorShowsTheResult)
{
    // The HRESULT is shown as eight uppercase hex digits followed by 'h'.
    reportOleError(E_OUTOFMEMORY, "CoInitialize() failed");
    EXPECT_TRUE(LString(text()).startsWith("OLE Error: CoInitialize() failed: HRESULT = 8007000Eh\n")) << text();
}

TEST_F(ReporterTest, LongArgumentsAreCutNotOverflowed)
{
    LString huge;
    // Each report is cut, so three reports of a 30000-character argument together stay under 30000
    // bytes.
    huge.appendChars('q', 30000);
    reportError("%s", huge.c_str());
    SetLastError(2);
    reportWindowsError("%s", huge.c_str());
    WSASetLastError(1);
    reportWinSockError("%s", huge.c_str());
    LString got(text());
    EXPECT_LT(got.length(), 3 * 10000);
    EXPECT_TRUE(got.startsWith("Error: qqq"));
}

TEST_F(ReporterTest, DisabledReporterCountsButWritesNothing)
{
    // While disabled, a report still counts but reaches no sink.
    setReportingEnabled(false);
    reportError("quiet");
    setReportingEnabled(true);
    EXPECT_STREQ(text(), "");
    EXPECT_EQ(reportedMessageCount(), 1);
}

TEST_F(ReporterTest, CollectsPerThreadKeepingTheTenFirst)
{
    // The list keeps ten texts, and when it is full a new text replaces the last, so m1 stays
    // first and m11 sits at index 9.
    for (int i = 1; i <= 11; ++i) reportError("m%d", i);
    ASSERT_EQ(threadMessageCount(), 10);
    EXPECT_STREQ(threadMessage(0), "Error: m1\n");
    EXPECT_STREQ(threadMessage(9), "Error: m11\n");  // the 11th replaced the 10th
    EXPECT_EQ(threadMessage(10), nullptr);

    LThreadMessages own;
    std::thread worker([&] {
        // With its own list set, the worker's report goes there and not to the main list.
        setCurrentThreadMessages(&own);
        reportError("from the worker");
        setCurrentThreadMessages(nullptr);
    });
    worker.join();
    EXPECT_EQ(own.count(), 1);
    EXPECT_STREQ(own.at(0), "Error: from the worker\n");
    EXPECT_EQ(threadMessageCount(), 10);  // the main list did not get it

    LString joined("> ");
    clearThreadMessages();
    reportError("a");
    reportError("b");
    // Each text is joined with a line end added after it. With true the list is kept, and the
    // default form clears it.
    joinThreadMessages(joined, true);
    EXPECT_STREQ(joined.c_str(), "> Error: a\n\nError: b\n\n");
    EXPECT_EQ(threadMessageCount(), 2);
    joinThreadMessages(joined);
    EXPECT_EQ(threadMessageCount(), 0);
}

TEST_F(ReporterTest, FlushWritesCollectedTextsAsOneNotice)
{
    LStringStream notices;
    attachNotice(&notices);
    reportError("x");
    flushThreadMessages();
    detachNotice(&notices);
    // The flush joins the texts with the added line end, sends them to the notice channel and
    // empties the list.
    EXPECT_STREQ(notices.text().c_str(), "Error: x\n\n");
    EXPECT_EQ(threadMessageCount(), 0);
}

// The exit routine stops reporting while other threads may still report
// or print: their reports go nowhere, and nothing is made again behind the
// routine's back.
TEST_F(ReporterTest, ReportsAfterTheStopAreDroppedUntilReportingStartsAgain)
{
    stopReporting();
    reportError("late");
    EXPECT_EQ(threadMessageCount(), 0);
    EXPECT_STREQ(text(), "");
    printMessage("late message");  // the channel is still there to take it
    // After the restart, reports reach the sink and the thread list again.
    startReporting();
    reportError("again");
    EXPECT_EQ(threadMessageCount(), 1);
    EXPECT_STREQ(text(), "Error: again\n");
}

TEST(Channels, PrintingWhileReportingStopsAndStartsIsHarmless)
{
    LStringStream sink;
    attachMessage(&sink);
    std::atomic<bool> done{false};
    std::atomic<int> printed{0};
    // Prints one byte at a time while the main thread stops and restarts reporting. Every print
    // must land in the sink exactly once, so the final length equals the count.
    std::thread printer([&] {
        while (!done) {
            printMessage("m");
            ++printed;
        }
    });
    // Until the printer has printed a good many times across the restarts.
    for (corvane::testing::Deadline deadline(std::chrono::seconds(60)); printed < 2000 && !deadline.passed();) {
        stopReporting();
        startReporting();
    }
    done = true;
    printer.join();
    detachMessage(&sink);
    EXPECT_GE(printed, 2000);
    EXPECT_EQ(sink.text().length(), printed);
}

// Threads the library did not start share one list; the service's
// dispatcher and a console control handler report into it while the main
// thread joins and clears it.
TEST(ThreadMessages, ForeignThreadsShareALockedList)
{
    resetReporter();
    clearThreadMessages(&mainThreadMessages());
    std::atomic<bool> done{false};
    std::vector<std::thread> reporters;
    for (int t = 0; t < 3; ++t) {
        reporters.emplace_back([&] {
            while (!done) {
                // Reset on every pass, so the 50-a-minute limit never silences these reporters.
                resetReporter();
                reportError("from a foreign thread");
            }
        });
    }
    int seen = 0;  // joins that found texts
    corvane::testing::Deadline deadline(std::chrono::seconds(60));
    for (int i = 0; seen < 2000 && !deadline.passed(); ++i) {
        LString joined;
        // Alternates keeping and clearing the joined texts, and clears the list every seventh
        // pass, while the reporters keep adding.
        mainThreadMessages().join(joined, i % 2 == 0);
        if (!joined.empty()) ++seen;
        // The list stays within kLimit under concurrent adds.
        EXPECT_LE(mainThreadMessages().count(), LThreadMessages::kLimit);
        if (i % 7 == 0) mainThreadMessages().clear();
        // Whole texts only, each with the line end join adds.
        joined.replaceAll("Error: from a foreign thread\n\n", "");
        EXPECT_STREQ(joined.c_str(), "");
    }
    done = true;
    for (auto& thread : reporters) thread.join();
    EXPECT_GE(seen, 2000);
    clearThreadMessages(&mainThreadMessages());
    resetReporter();
}

TEST(Channels, BroadcastToEverySinkInOrder)
{
    LStringStream a, b;
    attachMessage(&a);
    attachMessage(&b);
    // Both attached sinks get the text, and after a is detached only b gets "only b".
    printMessage("%s %d\n", "line", 7);
    detachMessage(&a);
    printMessage("only b");
    detachMessage(&b);
    EXPECT_STREQ(a.text().c_str(), "line 7\n");
    EXPECT_STREQ(b.text().c_str(), "line 7\nonly b");
    // Nothing attached: the channel still accepts the text.
    EXPECT_EQ(messageChannel().write("abc", 3), 3);
}

TEST(StatusMessages, CollectsTextAndTheLongestTime)
{
    LString drop;
    takeStatus(drop);
    // Texts are appended in order, and takeStatus returns the largest time posted, 5. It also
    // empties the queue, so the next take gives 0 and no text.
    postStatus(2, "one\n");
    postStatus(5, "%s\n", "two");
    postStatus(3, "three\n");
    LString got;
    EXPECT_EQ(takeStatus(got), 5);
    EXPECT_STREQ(got.c_str(), "one\ntwo\nthree\n");
    LString again;
    EXPECT_EQ(takeStatus(again), 0);
    EXPECT_STREQ(again.c_str(), "");
}

TEST(StatusMessages, NoticesWithoutALineEndDoNotRunTogether)
{
    LString drop;
    takeStatus(drop);
    // CR LF is put between texts when the earlier one lacks a line end. The empty post adds
    // nothing, and the final text gets no line end.
    postStatus(5, "%s からの接続がありません", "CorvdCon.exe");
    postStatus(5, "%s からの接続がありません", "CorvdCon.exe");
    postStatus(5, "%s", "");
    postStatus(5, "ends its line\r\n");
    postStatus(5, "last");
    LString got;
    takeStatus(got);
    EXPECT_STREQ(got.c_str(),
                 "CorvdCon.exe からの接続がありません\r\nCorvdCon.exe からの接続がありません\r\nends its line\r\nlast");
}

TEST(StatusMessages, TakesAtMost3000Bytes)
{
    LString big;
    big.appendChars('s', 5000);
    // A single 5000-byte notice is taken as its first 3000 bytes.
    postStatus(1, "%s", big.c_str());
    LString got;
    takeStatus(got);
    EXPECT_EQ(got.length(), 3000);
}

TEST(StatusMessages, CutFallsBetweenCharactersNotInsideOne)
{
    LString text;
    text.appendChars('s', 2999);
    // 2999 single bytes come first, and the first double-byte character would need the 3000th and
    // 3001st bytes, so the cut falls after 2999.
    text.append("あいう");  // the first one would straddle byte 3000
    postStatus(1, "%s", text.c_str());
    LString got;
    takeStatus(got);
    EXPECT_EQ(got.length(), 2999);
}

TEST(StatusMessages, PostsToTheRegisteredWindow)
{
    // A message-only window receives kStatusMessage when a status is posted while it is
    // registered.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    setStatusWindow(window);
    postStatus(1, "hello");
    setStatusWindow(nullptr);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, window, kStatusMessage, kStatusMessage, PM_REMOVE));
    // Takes the posted text so the queue starts empty for later tests.
    LString drop;
    takeStatus(drop);
    DestroyWindow(window);
}

TEST(MessageBoxStream, IgnoresEmptyLines)
{
    LMessageBoxStream box("caption");
    // A write that is empty or begins with a line break takes nothing and returns 0.
    EXPECT_EQ(box.write("\r\n"), 0);
    EXPECT_EQ(box.write(""), 0);
    EXPECT_EQ(box.write("\nanything"), 0);
}

TEST(Clipboard, RoundTrip)
{
    // Sets double-byte text on the system clipboard and reads it back unchanged.
    setClipboardText("クリップ");
    LString got;
    getClipboardText(got);
    EXPECT_STREQ(got.c_str(), "クリップ");
}
