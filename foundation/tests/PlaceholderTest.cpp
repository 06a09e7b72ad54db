// Placeholder so the foundation test program exists before its first real test.
#include <gtest/gtest.h>

TEST(FoundationPlaceholder, Builds)
{
    SUCCEED();
}
