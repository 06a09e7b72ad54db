// Placeholder so the relay test program exists before its first real test.
#include <gtest/gtest.h>

TEST(RelayPlaceholder, Builds)
{
    SUCCEED();
}
