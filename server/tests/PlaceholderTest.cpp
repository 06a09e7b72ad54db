// Placeholder so the server test program exists before its first real test.
#include <gtest/gtest.h>

TEST(ServerPlaceholder, Builds)
{
    SUCCEED();
}
