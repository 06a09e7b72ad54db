// Placeholder so the gui test program exists before its first real test.
#include <gtest/gtest.h>

TEST(GuiPlaceholder, Builds)
{
    SUCCEED();
}
