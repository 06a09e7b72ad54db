/*
 * Tests the window toolkit: naming of window classes, how a placement is applied and stored, how
 * an MDI frame tracks its children, how commands are routed, titles, and waiting for a window to
 * go. Each test creates CommandWindow objects on the test thread, and the windows record every
 * command that reaches them. Tests call pumpPending when show or activation changes must be
 * processed before they are checked. Class numbering depends on state kept for the whole process,
 * so that test may re-run itself in a new process through runsAlone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "toolkit/windows/LMsgWindow.h"
#include "toolkit/windows/LWindowClass.h"
#include "toolkit/windows/LWindowPlacement.h"
#include "tests/support/MessagePump.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Records the commands that reach it; handles only `ownId`.
class CommandWindow : public LMsgWindow {
public:
    // With the default of 0, only command 0 counts as handled. Every other command is reported as
    // unhandled.
    explicit CommandWindow(int ownId = 0) : ownId_(ownId) {}
    // This runs before the base destructor, which also destroys the window, so the window goes
    // while `received` still exists.
    ~CommandWindow() override { destroyAsOwner(); }
    int onCommand(int id, int notifyCode) override
    {
        // Every command is recorded, handled or not, so a test can count what arrived at each
        // window.
        received.push_back({id, notifyCode});
        // Returning 0 marks the command handled. Returning 1 makes dispatch forward it to the
        // parent window, if there is one.
        return id == ownId_ ? 0 : 1;
    }
    std::vector<std::pair<int, int>> received;

private:
    int ownId_;
};

// Starts this same test executable with a gtest filter and waits up to 60 seconds. It returns true
// only for exit code 0. A failed launch or a timeout gives false, because `status` starts at 1 and
// is overwritten only when the process ends in time.
bool runsAlone(const char* filter)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The path is quoted so that spaces stay inside one argument. CreateProcessA may write to the
    // command-line buffer, so it gets the writable command.data().
    std::string command = std::string("\"") + exe + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0;
}

}  // namespace

// The numbering is per process, so the test needs a process in which no
// class was registered yet; inside a run of the whole suite it starts one.
TEST(LWindowClassTest, UnnamedClassesAreNumberedInCreationOrder)
{
    // A non-zero count would shift the numbers expected below, so the test hands itself to a fresh
    // process and only checks that it passed.
    if (LWindowClass::generatedNameCount() != 0) {
        EXPECT_TRUE(runsAlone("LWindowClassTest.UnnamedClassesAreNumberedInCreationOrder"));
        return;
    }
    CommandWindow plain;
    ASSERT_TRUE(plain.create());
    CommandWindow frame;
    frame.setKind(LWindow::kFrameKind);
    ASSERT_TRUE(frame.create());
    CommandWindow secondPlain;
    ASSERT_TRUE(secondPlain.create());

    // The number follows the order in which each kind's class is first registered: the plain kind
    // first, the frame kind second. The second plain window reuses the first class.
    EXPECT_EQ(className(plain.handle()), "DiredOve1");
    EXPECT_EQ(className(frame.handle()), "DiredOve2");
    EXPECT_EQ(className(secondPlain.handle()), "DiredOve1");  // the kind's shared class
    // A frame window also creates a child of the system MDIClient class.
    EXPECT_EQ(className(frame.mdiClient()), "MDIClient");
}

TEST(LWindowClassTest, NamedClassIsRegisteredOnceAndFoundByName)
{
    CommandWindow first, second;
    first.setKind(LWindow::kFrameKind);
    second.setKind(LWindow::kFrameKind);
    ASSERT_TRUE(first.create("CorvaneTestFrame"));
    // The second create under an already registered name must still succeed.
    ASSERT_TRUE(second.create("CorvaneTestFrame"));
    EXPECT_EQ(FindWindowA("CorvaneTestFrame", nullptr) != nullptr, true);
    EXPECT_EQ(className(second.handle()), "CorvaneTestFrame");
}

// One row of the show table: the requested showState and visible flag, then the expected visible,
// minimized and maximized results.
struct ShowCase {
    int showState;
    bool visibleFlag;
    bool shown;
    bool iconic;
    bool zoomed;
};

class LWindowShowTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(LWindowShowTest, PlacementDecidesHowTheWindowIsShown)
{
    const ShowCase& c = GetParam();
    LWindowPlacement placement(50, 60, 300, 200);
    placement.showState = c.showState;
    placement.visible = c.visibleFlag;
    CommandWindow window;
    window.applyPlacement(placement);
    ASSERT_TRUE(window.create());
    pumpPending();

    EXPECT_EQ(IsWindowVisible(window.handle()) != FALSE, c.shown);
    EXPECT_EQ(IsIconic(window.handle()) != FALSE, c.iconic);
    EXPECT_EQ(IsZoomed(window.handle()) != FALSE, c.zoomed);
    // Only a normal or hidden window still sits at the applied rectangle. A minimized or maximized
    // window reports a different one.
    if (c.showState == LWindow::kNormal || !c.shown) {
        RECT rect;
        GetWindowRect(window.handle(), &rect);
        EXPECT_EQ(rect.left, 50);
        EXPECT_EQ(rect.top, 60);
        EXPECT_EQ(rect.right - rect.left, 300);
        EXPECT_EQ(rect.bottom - rect.top, 200);
    }
}

// An in-tray window is created but not shown. A visible flag of false hides even a normal window.
INSTANTIATE_TEST_SUITE_P(ShowStates, LWindowShowTest,
                         ::testing::Values(ShowCase{LWindow::kNormal, true, true, false, false},
                                           ShowCase{LWindow::kMinimized, true, true, true, false},
                                           ShowCase{LWindow::kInTray, true, false, false, false},
                                           ShowCase{LWindow::kMaximized, true, true, false, true},
                                           ShowCase{LWindow::kNormal, false, false, false, false}));

TEST(LWindowPlacementTest, TopLevelWindowStoresWhereItIsNow)
{
    LWindowPlacement placement(50, 60, 300, 200);
    CommandWindow window;
    window.applyPlacement(placement);
    ASSERT_TRUE(window.create());
    // The move after creation checks that storePlacement reads the live rectangle, not the
    // placement applied before create.
    MoveWindow(window.handle(), 120, 130, 410, 250, TRUE);

    window.storePlacement(placement);
    EXPECT_EQ(placement.left, 120);
    EXPECT_EQ(placement.top, 130);
    EXPECT_EQ(placement.width(), 410);
    EXPECT_EQ(placement.height(), 250);
    EXPECT_EQ(placement.showState, LWindow::kNormal);
    EXPECT_TRUE(placement.visible);

    // Hiding changes only the visible flag. The rectangle stored earlier is not checked again.
    ShowWindow(window.handle(), SW_HIDE);
    window.storePlacement(placement);
    EXPECT_FALSE(placement.visible);
}

// Stored as the system reports a minimized window, the rectangle would put
// the window far off the screen at the next start.
TEST(LWindowPlacementTest, MinimizedWindowKeepsItsRestoredRectangle)
{
    LWindowPlacement placement(70, 80, 320, 210);
    CommandWindow window;
    window.applyPlacement(placement);
    ASSERT_TRUE(window.create());
    ShowWindow(window.handle(), SW_MINIMIZE);
    pumpPending();

    LWindowPlacement stored;
    window.storePlacement(stored);
    EXPECT_EQ(stored.showState, LWindow::kMinimized);
    EXPECT_EQ(stored.width(), 320);
    EXPECT_EQ(stored.height(), 210);
    // A bound of -1000 accepts any on-screen restored position but rejects the distant position a
    // minimized window reports.
    EXPECT_GT(stored.left, -1000);
    EXPECT_GT(stored.top, -1000);
}

TEST(LWindowPlacementTest, InTrayStateSurvivesStoring)
{
    LWindowPlacement placement(10, 10, 300, 200);
    placement.showState = LWindow::kInTray;
    CommandWindow window;
    window.applyPlacement(placement);
    ASSERT_TRUE(window.create());
    // Tray state is set on the live window. Storing keeps kInTray and records the window as not
    // visible.
    window.setWindowState(LWindow::kInTray);

    LWindowPlacement stored;
    window.storePlacement(stored);
    EXPECT_EQ(stored.showState, LWindow::kInTray);
    EXPECT_FALSE(stored.visible);
}

TEST(LWindowFrameTest, MdiChildStoresItsRestoredRectangleAndFrameKnowsItsChildren)
{
    CommandWindow frame;
    frame.setKind(LWindow::kFrameKind);
    frame.applyPlacement(LWindowPlacement(0, 0, 700, 500));
    ASSERT_TRUE(frame.create());

    CommandWindow first, second;
    // Each child is attached before create, because a child without a frame is not created.
    first.attachToMdiFrame(frame);
    first.applyPlacement(LWindowPlacement(10, 20, 200, 100));
    ASSERT_TRUE(first.create());
    second.attachToMdiFrame(frame);
    second.applyPlacement(LWindowPlacement(30, 40, 220, 120));
    ASSERT_TRUE(second.create());
    pumpPending();

    EXPECT_EQ(frame.childCount(), 2);
    EXPECT_EQ(frame.childAt(0), &first);
    // A negative index counts from the end, so -1 is the last child. Index 2 is past the two
    // children and gives nullptr.
    EXPECT_EQ(frame.childAt(-1), &second);
    EXPECT_EQ(frame.childAt(2), nullptr);
    EXPECT_EQ(frame.activeChild(), &second);  // the newest child is active

    LWindowPlacement stored;
    second.storePlacement(stored);
    EXPECT_EQ(stored.left, 30);
    EXPECT_EQ(stored.top, 40);
    EXPECT_EQ(stored.width(), 220);
    EXPECT_EQ(stored.height(), 120);

    // A hidden active child is not offered as the active one.
    ShowWindow(second.handle(), SW_HIDE);
    // After the hide, the MDI client may already have activated another child. The check runs only
    // when the hidden child is still reported active.
    if (SendMessageA(frame.mdiClient(), WM_MDIGETACTIVE, 0, 0) == reinterpret_cast<LRESULT>(second.handle())) {
        EXPECT_EQ(frame.activeChild(), nullptr);
    }

    // Removing the first child moves the remaining one to index 0.
    frame.removeChild(&first);
    EXPECT_EQ(frame.childCount(), 1);
    EXPECT_EQ(frame.childAt(0), &second);
}

TEST(LWindowCommandTest, UnhandledCommandOfAChildReachesItsParentUnchanged)
{
    CommandWindow parent;
    ASSERT_TRUE(parent.create());
    CommandWindow child(/*ownId=*/77);
    child.setParent(parent.handle(), true);
    ASSERT_TRUE(child.create());

    // 1008 is unhandled, so the parent receives it with id 1008 and notify code 1. 77 is handled
    // and stops at the child. The child therefore records 2 commands and the parent 1.
    SendMessageA(child.handle(), WM_COMMAND, MAKEWPARAM(1008, 1), 0);
    SendMessageA(child.handle(), WM_COMMAND, MAKEWPARAM(77, 0), 0);

    ASSERT_EQ(child.received.size(), 2u);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0], std::make_pair(1008, 1));
}

TEST(LWindowCommandTest, MdiChildPassesCommandsToItsFrameAndArrangingStaysWithTheFramework)
{
    CommandWindow frame;
    frame.setKind(LWindow::kFrameKind);
    ASSERT_TRUE(frame.create());
    CommandWindow child;
    child.attachToMdiFrame(frame);
    ASSERT_TRUE(child.create());

    // 1010 is unhandled by the child and goes on to the frame.
    SendMessageA(child.handle(), WM_COMMAND, MAKEWPARAM(1010, 0), 0);
    // The arrangement commands are taken by dispatch before onCommand, on both child and frame.
    // Neither window records them, so each ends with only 1010.
    for (int id : {kTileVerticalCommand, kTileHorizontalCommand, kCascadeCommand, kArrangeIconsCommand}) {
        SendMessageA(child.handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        SendMessageA(frame.handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }

    ASSERT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].first, 1010);
    EXPECT_EQ(child.received.size(), 1u);
}

TEST(LWindowTest, MdiChildWithoutAFrameIsNotCreated)
{
    CommandWindow child;
    // Giving a window the child kind without attaching it to a frame makes create fail and leaves
    // no handle.
    child.setKind(LWindow::kChildKind);
    EXPECT_FALSE(child.create());
    EXPECT_EQ(child.handle(), nullptr);
}

TEST(LWindowTest, TitleCanBeReadAndExtended)
{
    CommandWindow window;
    window.setTitle("Corvane");
    ASSERT_TRUE(window.create());
    // The appended text changes only the displayed title. ownTitle still returns the title set
    // before create.
    window.appendToTitle(" 1/5");
    LString title;
    window.getTitle(title);
    EXPECT_STREQ(title.c_str(), "Corvane 1/5");
    EXPECT_STREQ(window.ownTitle().c_str(), "Corvane");
}

TEST(LWindowTest, WaitUntilGoneReturnsOnceTheWindowIsDestroyed)
{
    CommandWindow window;
    ASSERT_TRUE(window.create());

    // A living window: the wait ends at its limit.
    DWORD start = GetTickCount();
    // While the window lives, the wait ends only at its 300 ms limit. The unsigned tick difference
    // stays correct even if the counter wraps.
    window.waitUntilGone(300);
    EXPECT_GE(GetTickCount() - start, 300u);

    // A manual-reset event, initially unset, that the waiter sets once waitUntilGone returns.
    HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread waiter([&] {
        window.waitUntilGone(-1);
        SetEvent(returned);
    });
    // No signal within 300 ms shows the waiter is still blocked with no limit while the window
    // exists.
    EXPECT_EQ(WaitForSingleObject(returned, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    // The test thread created the window, so it destroys it here, which must release the waiter
    // within 10 seconds.
    window.destroyWindow();
    EXPECT_EQ(WaitForSingleObject(returned, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    waiter.join();
    CloseHandle(returned);
}
