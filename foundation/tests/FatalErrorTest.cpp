#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "foundation/core/BlockAllocator.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"

using namespace corvane;

namespace {

// Lets the parent test see what the dying child had written to its sinks.
class StderrSink : public LStream {
public:
    int write(const void* bytes, int count) override
    {
        std::fwrite(bytes, 1, static_cast<size_t>(count), stderr);
        std::fflush(stderr);
        return count;
    }
    bool isOpen() override { return true; }
};

}  // namespace

TEST(FatalErrorDeathTest, EndsWithCodeTwoAfterTheSinksHaveTheText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static StderrSink sink;
            attachError(&sink);
            reportFatalError("cannot go on");
        },
        ::testing::ExitedWithCode(2), "Fatal Error: cannot go on");
}

TEST(FatalErrorDeathTest, ExitOnErrorMakesErrorsFatalButNotWarnings)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setExitOnError(true);
            reportError("now fatal");
        },
        ::testing::ExitedWithCode(2), "");
    setExitOnError(true);
    reportWarning("only a warning");
    setExitOnError(false);
    SUCCEED();
}

namespace {

// A thread that prints once it is told to, as a session thread may while
// the program ends.
HANDLE gGo = nullptr;
HANDLE gPrinted = nullptr;

DWORD WINAPI printWhenTold(void*)
{
    WaitForSingleObject(gGo, INFINITE);
    printMessage("a thread's last words");
    SetEvent(gPrinted);
    return 0;
}

// An exit routine that waits for that thread, as the library's waits for
// its threads. Ends with 3 when the thread never got through.
void waitForThePrinter()
{
    SetEvent(gGo);
    if (WaitForSingleObject(gPrinted, 20000) != WAIT_OBJECT_0) _exit(3);
}

// A sink whose own allocation fails, as the collector's does when memory
// is gone.
class AllocatingSink : public LStream {
public:
    int write(const void* bytes, int count) override
    {
        std::fwrite(bytes, 1, static_cast<size_t>(count), stderr);
        std::fflush(stderr);
        blockFree(blockAlloc(INT_MAX));
        return count;
    }
    bool isOpen() override { return true; }
};

}  // namespace

TEST(FatalErrorDeathTest, ExitRoutinesRunWithoutTheReporterLocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            gPrinted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            CloseHandle(CreateThread(nullptr, 0, printWhenTold, nullptr, 0, nullptr));
            std::atexit(waitForThePrinter);
            reportFatalError("cannot go on");
        },
        ::testing::ExitedWithCode(2), "");
}

TEST(FatalErrorDeathTest, OutOfMemoryWhileReportingItEndsWithEight)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static AllocatingSink sink;
            attachError(&sink);
            blockAlloc(INT_MAX);
        },
        ::testing::ExitedWithCode(8), "Error: memory overflow");
}
