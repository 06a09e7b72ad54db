/*
 * Tests greetingName, which picks the name a session greets with: the login name when the first
 * argument is true, otherwise what the lookup callback appends, and "(unknown)" when the lookup
 * fails.
 */
#include <gtest/gtest.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ThreadMessages.h"
#include "tests/support/CapturedErrors.h"
#include "server/sessions/GreetingName.h"

namespace corvane {
namespace {

// Sets a real error code before reporting, so reportWindowsError has an error to describe; it
// appends nothing to the name.
void failingLookup(LString&)
{
    SetLastError(ERROR_ACCESS_DENIED);
    reportWindowsError("GetUserName() failed");
}

void workingLookup(LString& name) { name.append("svc"); }

int countOf(const char* text, const char* part)
{
    int n = 0;
    // Searching again from p + 1 also counts overlapping matches, so a doubled report cannot hide
    // as one.
    for (const char* p = strstr(text, part); p; p = strstr(p + 1, part)) ++n;
    return n;
}

TEST(GreetingName, AnUnknownServerAccountIsReportedOnceAndLeavesNothingPending)
{
    testing::CapturedErrors errors;
    // Cleared first, so the zero checked at the end counts only what this call left behind.
    clearThreadMessages();
    LString name = greetingName(false, LString(""), failingLookup);
    EXPECT_STREQ(name.c_str(), "(unknown)");
    EXPECT_EQ(countOf(errors.text(), "GetUserName() failed"), 1) << errors.text();
    // Pending texts end the shell session: none may be left.
    EXPECT_EQ(threadMessageCount(), 0);
}

TEST(GreetingName, TheLoginNameUnderATokenElseTheServersAccount)
{
    EXPECT_STREQ(greetingName(true, LString("taro"), failingLookup).c_str(), "taro");
    EXPECT_STREQ(greetingName(false, LString("taro"), workingLookup).c_str(), "svc");
}

}  // namespace
}  // namespace corvane
