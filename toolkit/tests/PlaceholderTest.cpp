// Placeholder so the toolkit test program exists before its first real test.
#include <gtest/gtest.h>

TEST(ToolkitPlaceholder, Builds)
{
    SUCCEED();
}
