// The frame and the task tray: the close box and the tray command hide the
// frame behind its tray icon, the tray brings it back, and a frame saved
// in the tray or minimized starts that way.

#include <gtest/gtest.h>

#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"
#include "gui/frame/CommandIds.h"
#include "gui/tests/FrameFixture.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

using FrameTrayTest = FrameTest;

bool inTray(MainFrame& frame)
{
    return IsWindow(frame.handle()) && !IsWindowVisible(frame.handle()) && frame.isInTray() &&
           frame.windowState() == LWindow::kInTray;
}

bool restored(MainFrame& frame)
{
    return IsWindowVisible(frame.handle()) && !IsIconic(frame.handle()) && !frame.isInTray() &&
           frame.windowState() == LWindow::kNormal;
}

}  // namespace

// The caption's close box, Alt+F4 and the system menu's close all arrive
// as one of these system commands.
TEST_F(FrameTrayTest, CloseBoxPutsTheFrameIntoTheTrayAndTheTrayBringsItBack)
{
    for (WPARAM systemCommand : {SC_CLOSE, SC_DEFAULT}) {
        SCOPED_TRACE(systemCommand);
        SendMessageA(frame->handle(), WM_SYSCOMMAND, systemCommand, 0);
        ASSERT_TRUE(pumpUntil([&] { return inTray(*frame); }));

        command(kRestoreFromTrayCommand);
        EXPECT_TRUE(restored(*frame));
    }
}

TEST_F(FrameTrayTest, DoubleClickOnTheTrayIconRestoresAndOtherClicksDoNot)
{
    command(kToTrayCommand);
    ASSERT_TRUE(inTray(*frame));
    for (LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}) {
        SendMessageA(frame->handle(), kTrayCallbackMessage, 1, mouse);
        EXPECT_TRUE(inTray(*frame)) << mouse;
    }
    SendMessageA(frame->handle(), kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(restored(*frame));
}

TEST_F(FrameTrayTest, OtherSystemCommandsKeepTheirUsualMeaning)
{
    SendMessageA(frame->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(frame->handle()));
    EXPECT_FALSE(frame->isInTray());
}

// Teardown while in the tray keeps that state for the next start, and
// the icon goes with it.
TEST_F(FrameTrayTest, TeardownInTheTrayStoresTheTrayStateAndRemovesTheIcon)
{
    command(kToTrayCommand);
    ASSERT_TRUE(inTray(*frame));
    frame->teardown();
    EXPECT_EQ(placement.showState, LWindow::kInTray);
    EXPECT_FALSE(placement.visible);
    EXPECT_FALSE(frame->isInTray());
}

class FrameSavedInTrayTest : public FrameTest {
protected:
    FrameSavedInTrayTest() : FrameTest(LWindow::kInTray) {}
};

TEST_F(FrameSavedInTrayTest, StartsInTheTray)
{
    EXPECT_FALSE(IsWindowVisible(frame->handle()));
    ASSERT_TRUE(pumpUntil([&] { return inTray(*frame); }));
    command(kRestoreFromTrayCommand);
    EXPECT_TRUE(restored(*frame));
}

class FrameSavedMinimizedTest : public FrameTest {
protected:
    FrameSavedMinimizedTest() : FrameTest(LWindow::kMinimized) {}
};

TEST_F(FrameSavedMinimizedTest, StartsMinimized)
{
    pumpPending();
    EXPECT_TRUE(IsIconic(frame->handle()));
    EXPECT_FALSE(frame->isInTray());
}

// The frame that goes takes its tray icon and its menu bar with it,
// cleanly: no call fails on the way.
TEST_F(FrameTrayTest, FrameDestroyedInTheTrayLeavesNoIconAndReportsNothing)
{
    command(kToTrayCommand);
    ASSERT_TRUE(inTray(*frame));
    HWND window = frame->handle();
    LStringStream errors;
    attachError(&errors);
    frame.reset();
    detachError(&errors);
    EXPECT_TRUE(errors.text().empty()) << errors.text().c_str();

    // The shell no longer knows the icon.
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
}
