#include <gtest/gtest.h>

#include <string>

#include "toolkit/controls/TrayFrameWindow.h"

using namespace corvane;

// The tray keeps 63 bytes of tip text; a longer tip loses whole
// characters, never half of a Shift-JIS one.
TEST(TrayFrameWindowTest, LongTipIsCutBeforeACharacterNotThroughIt)
{
    const std::string kana = "あ";  // two bytes in Shift-JIS
    ASSERT_EQ(kana.size(), 2u);
    struct Case {
        std::string tip;
        std::string kept;
    };
    const Case cases[] = {
        {"Corvane 2.061", "Corvane 2.061"},
        {std::string(63, 'a'), std::string(63, 'a')},
        {std::string(70, 'a'), std::string(63, 'a')},
        {std::string(61, 'a') + kana + "b", std::string(61, 'a') + kana},
        {std::string(62, 'a') + kana, std::string(62, 'a')},
        {"", ""},
    };
    TrayFrameWindow window;
    for (const Case& c : cases) {
        window.setTrayIcon(nullptr, c.tip.c_str());
        EXPECT_EQ(window.trayTip(), c.kept) << c.tip.size() << " bytes";
    }
}
