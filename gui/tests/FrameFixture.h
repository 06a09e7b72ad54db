// A real main frame for a test, with three stand-in list windows plugged in
// through FrameChildren: plain MDI children whose selection counts the test
// sets, and which record the order they were torn down in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/reporting/Desktop.h"
#include "gui/frame/FrameChildren.h"
#include "gui/frame/MainFrame.h"
#include "tests/support/MessagePump.h"

namespace corvane::testing {

class StandInLists : public FrameChildren {
public:
    explicit StandInLists(MainFrame& frame)
    {
        // The frame's own order: account, port, connection.
        for (List which : {kAccountList, kPortList, kConnectionList}) windows[which] = makeChild(frame);
        current = this;
    }
    ~StandInLists() override
    {
        if (current == this) current = nullptr;
    }

    static std::unique_ptr<LMsgWindow> makeChild(MainFrame& frame)
    {
        auto window = std::make_unique<LMsgWindow>();
        window->attachToMdiFrame(frame);
        window->create();
        return window;
    }

    LWindow* listWindow(List which) override { return windows[which].get(); }
    int selectedCount(List which) override { return counts[which]; }
    void destroyLists() override
    {
        for (List which : {kPortList, kConnectionList, kAccountList}) {
            if (!windows[which]) continue;
            destroyed.push_back(which);
            windows[which].reset();
        }
    }

    std::unique_ptr<LMsgWindow> windows[3];
    int counts[3] = {};
    std::vector<List> destroyed;
    // The one the frame under test made.
    static inline StandInLists* current = nullptr;
};

class FrameTest : public ::testing::Test {
protected:
    static constexpr const char* kProductTitle = "Corvane 2.061";

    explicit FrameTest(int showState = LWindow::kNormal) : placement(40, 50, 500, 300)
    {
        placement.showState = showState;
        placement.visible = showState != LWindow::kInTray;
    }

    void SetUp() override
    {
        setApplicationTitle(kProductTitle);
        setFrameChildrenFactory([](MainFrame& frame) -> FrameChildren* { return new StandInLists(frame); });
        frame.reset(static_cast<MainFrame*>(createMainFrame(placement)));
        setFrameChildrenFactory(nullptr);
        ASSERT_NE(frame, nullptr);
        lists = StandInLists::current;
        ASSERT_NE(lists, nullptr);
    }

    // The frame ends the message loop when it goes; the next test must not
    // find that request.
    void TearDown() override
    {
        frame.reset();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    void activate(LWindow* child)
    {
        SendMessageA(frame->mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->handle()), 0);
    }

    void command(int id) { SendMessageA(frame->handle(), WM_COMMAND, id, 0); }

    LWindowPlacement placement;
    std::unique_ptr<MainFrame> frame;
    StandInLists* lists = nullptr;
};

}  // namespace corvane::testing
