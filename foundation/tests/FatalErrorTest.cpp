#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/reporting/ErrorReporter.h"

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
