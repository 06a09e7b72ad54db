#include <gtest/gtest.h>

#include <memory>

#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"
#include "gui/frame/MainFrame.h"
#include "tests/support/MessagePump.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr const char* kClosingTitle = "終了処理中...";

class CapturedMessages {
public:
    CapturedMessages() { attachMessage(&sink_); }
    ~CapturedMessages() { detachMessage(&sink_); }
    bool contains(const char* part) { return sink_.text().findText(part) >= 0; }

private:
    LStringStream sink_;
};

// Pumps until the frame is gone; true when the loop was told to end.
bool pumpUntilQuit(DWORD limitMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GetTickCount() - start >= limitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() : placement(40, 50, 500, 300) {}
    void SetUp() override
    {
        frame.reset(static_cast<MainFrame*>(createMainFrame(placement)));
        ASSERT_NE(frame, nullptr);
    }
    // The frame ends the message loop when it goes; the next test must not
    // find that request.
    void TearDown() override
    {
        frame.reset();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    LWindowPlacement placement;
    std::unique_ptr<MainFrame> frame;
};

}  // namespace

TEST_F(MainFrameTest, IsTheFindableMainWindowPlacedFromItsRecord)
{
    HWND window = frame->handle();
    EXPECT_EQ(className(window), "CorvaneD9909");
    // Found by its class, as the service wrapper finds it (other tests may
    // run a server of their own meanwhile).
    HWND found = nullptr;
    while ((found = FindWindowExA(nullptr, found, "CorvaneD9909", nullptr)) && found != window) {}
    EXPECT_EQ(found, window);
    EXPECT_EQ(mainWindowHandle(), window);
    EXPECT_EQ(mainFrame(), frame.get());
    EXPECT_NE(frame->mdiClient(), nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 300);
}

// While a communication window is open the close request keeps coming
// back; once it is gone the frame stores where it was and closes, which
// ends the message loop.
TEST_F(MainFrameTest, CloseWaitsForCommunicationWindowsThenStoresPlacementAndEnds)
{
    int commWindow = 0;  // the frame only counts them
    frame->registerCommWindow(reinterpret_cast<LWindow*>(&commWindow));
    PostMessageA(frame->handle(), WM_CLOSE, 0, 0);

    ASSERT_TRUE(pumpUntil([&] { return windowText(frame->handle()) == kClosingTitle; }));
    // A few retries later it is still there.
    DWORD start = GetTickCount();
    pumpUntil([&] { return GetTickCount() - start > 1000; });
    ASSERT_TRUE(IsWindow(frame->handle()));

    MoveWindow(frame->handle(), 70, 80, 520, 310, TRUE);
    frame->unregisterCommWindow(reinterpret_cast<LWindow*>(&commWindow));
    EXPECT_TRUE(pumpUntilQuit(10000));
    EXPECT_EQ(frame->handle(), nullptr);
    EXPECT_EQ(placement.left, 70);
    EXPECT_EQ(placement.top, 80);
    EXPECT_EQ(placement.width(), 520);
    EXPECT_EQ(placement.height(), 310);
    EXPECT_EQ(placement.showState, 0);
}

TEST_F(MainFrameTest, EndOfSessionStoresPlacementAndSaysSoButCancelledEndChangesNothing)
{
    CapturedMessages messages;
    MoveWindow(frame->handle(), 60, 65, 510, 305, TRUE);

    SendMessageA(frame->handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(placement.left, 40);
    EXPECT_FALSE(messages.contains("Windows がシャットダウンされました\n"));

    SendMessageA(frame->handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(placement.left, 60);
    EXPECT_EQ(placement.width(), 510);
    EXPECT_TRUE(messages.contains("Windows がシャットダウンされました\n"));
    EXPECT_TRUE(IsWindow(frame->handle()));
}
