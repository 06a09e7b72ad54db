// Placeholder so the service test program exists before its first real test.
#include <gtest/gtest.h>

TEST(ServicePlaceholder, Builds)
{
    SUCCEED();
}
