// LFont::choose runs the system font dialog on the calling thread; a helper
// thread plays the operator and presses OK or Cancel in it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "toolkit/graphics/LFont.h"

using namespace corvane;

namespace {

// Waits for a dialog of thread `threadId` and presses `button` in it; true
// when it found one.
bool pressInDialog(DWORD threadId, int button)
{
    for (int tries = 0; tries < 300; ++tries) {
        HWND found = nullptr;
        EnumThreadWindows(
            threadId,
            [](HWND window, LPARAM context) -> BOOL {
                char name[32] = "";
                GetClassNameA(window, name, sizeof name);
                if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
                *reinterpret_cast<HWND*>(context) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found) {
            PostMessageA(found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            return true;
        }
        Sleep(50);
    }
    return false;
}

LFont sampleFont()
{
    LFont font;
    font.pointSize = 16;
    font.style = LFont::kUnderline | LFont::kStrikeOut;
    font.color.setRgb(RGB(128, 0, 0));  // one of the dialog's own colours
    return font;
}

bool chooseAndPress(LFont& font, int button)
{
    DWORD me = GetCurrentThreadId();
    std::atomic<bool> pressed = false;
    std::thread operatorThread([&] { pressed = pressInDialog(me, button); });
    bool chosen = font.choose(nullptr);
    operatorThread.join();
    EXPECT_TRUE(pressed);
    return chosen;
}

}  // namespace

TEST(LFontChooseTest, CancelLeavesTheFontAsItWas)
{
    LFont font = sampleFont();
    font.typeFace = "NoSuchFace";
    EXPECT_FALSE(chooseAndPress(font, IDCANCEL));
    EXPECT_EQ(font.typeFace, "NoSuchFace");
    EXPECT_EQ(font.pointSize, 16);
    EXPECT_EQ(font.style, LFont::kUnderline | LFont::kStrikeOut);
    EXPECT_EQ(font.color.value(), RGB(128, 0, 0));
}

// OK on the dialog as it opened hands back what it shows: the effects and
// colour it started from, and a face it offers.
TEST(LFontChooseTest, OkTakesWhatTheDialogShows)
{
    LFont font = sampleFont();
    font.typeFace = "NoSuchFace";
    EXPECT_TRUE(chooseAndPress(font, IDOK));
    EXPECT_EQ(font.style & (LFont::kUnderline | LFont::kStrikeOut), LFont::kUnderline | LFont::kStrikeOut);
    EXPECT_EQ(font.color.value(), RGB(128, 0, 0));
    EXPECT_GT(font.pointSize, 0);
    // The face it does not know was replaced by one of its fixed-pitch faces.
    EXPECT_FALSE(font.typeFace.empty());
    EXPECT_NE(font.typeFace, "NoSuchFace");
}
