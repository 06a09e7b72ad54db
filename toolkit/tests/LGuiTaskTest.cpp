#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "toolkit/windows/LMsgWindow.h"
#include "tests/support/MessagePump.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

class TaskWindow : public LMsgWindow {
public:
    ~TaskWindow() override { destroyAsOwner(); }
};

struct RecordingTask : LGuiTask {
    explicit RecordingTask(bool autoDelete = false, bool* destroyed = nullptr)
        : LGuiTask(autoDelete), destroyed_(destroyed)
    {
    }
    ~RecordingTask() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    void run() override
    {
        runs++;
        thread = GetCurrentThreadId();
    }
    std::atomic<int> runs{0};
    std::atomic<DWORD> thread{0};
    bool* destroyed_;
};

// Waits, without running anything, until the window has a task message
// waiting, i.e. a task was queued.
bool waitForQueuedTask(HWND window)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (!PeekMessageA(&msg, window, kRunTasksMessage, kRunTasksMessage, PM_NOREMOVE)) {
        if (GetTickCount() - start > 10000) return false;
        Sleep(10);
    }
    return true;
}

}  // namespace

TEST(LGuiTaskTest, TaskFromAnotherThreadRunsOnTheGuiThreadWhileThePosterWaits)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    RecordingTask task;
    std::atomic<bool> posted{false};
    std::atomic<int> runsSeenByPoster{-1};
    bool result = false;

    std::thread poster([&] {
        result = window.postTask(&task, -1);
        runsSeenByPoster = task.runs.load();
        posted = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return posted.load(); }));
    poster.join();

    EXPECT_TRUE(result);
    EXPECT_EQ(runsSeenByPoster.load(), 1);  // it had run when postTask returned
    EXPECT_EQ(task.thread.load(), GetCurrentThreadId());
    EXPECT_TRUE(task.hasRun());
}

TEST(LGuiTaskTest, TasksRunInTheOrderTheyWerePosted)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    std::string order;
    std::atomic<int> done{0};
    auto* first = new LFunctionTask(
        [&] {
            order += "1";
            done++;
        },
        /*autoDelete=*/true);
    auto* second = new LFunctionTask(
        [&] {
            order += "2";
            done++;
        },
        true);
    std::thread poster([&] {
        window.postTask(first, 0);
        window.postTask(second, 0);
    });
    poster.join();
    EXPECT_TRUE(pumpUntil([&] { return done.load() == 2; }));
    EXPECT_EQ(order, "12");
}

TEST(LGuiTaskTest, AutoDeleteTaskIsDestroyedAfterRunning)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    bool destroyed = false;
    auto* task = new RecordingTask(/*autoDelete=*/true, &destroyed);
    std::thread poster([&] { window.postTask(task, -1); });  // does not wait
    poster.join();
    EXPECT_TRUE(pumpUntil([&] { return destroyed; }));
}

// The poster may destroy its task when postTask returns; a task that did
// not run in time must not run later.
TEST(LGuiTaskTest, TaskNotRunInTimeIsTakenBack)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    RecordingTask task;
    bool result = true;
    std::thread poster([&] { result = window.postTask(&task, 200); });
    poster.join();  // the GUI thread does not pump meanwhile

    EXPECT_FALSE(result);
    pumpPending();
    EXPECT_EQ(task.runs.load(), 0);
}

// Otherwise a poster waiting without limit would hang once the window is
// gone (at shut-down, a listener waiting for its connection to be set up).
TEST(LGuiTaskTest, WaitingPosterIsReleasedWhenTheWindowGoes)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    HWND handle = window.handle();
    RecordingTask task;
    std::atomic<bool> returned{false};
    bool result = true;
    std::thread poster([&] {
        result = window.postTask(&task, -1);
        returned = true;
    });
    bool queued = waitForQueuedTask(handle);
    EXPECT_TRUE(queued);
    DestroyWindow(handle);
    DWORD start = GetTickCount();
    while (!returned && GetTickCount() - start < 10000) Sleep(10);
    poster.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(task.runs.load(), 0);
    EXPECT_FALSE(task.hasRun());
}

TEST(LGuiTaskTest, TaskPostedOnTheGuiThreadRunsAtOnce)
{
    TaskWindow window;
    ASSERT_TRUE(window.create());
    RecordingTask task;
    EXPECT_TRUE(window.postTask(&task, -1));
    EXPECT_EQ(task.runs.load(), 1);
}

TEST(LGuiTaskTest, TaskForAWindowThatDoesNotExistFails)
{
    TaskWindow window;
    RecordingTask task;
    std::thread poster([&] { EXPECT_FALSE(window.postTask(&task, -1)); });
    poster.join();
    EXPECT_EQ(task.runs.load(), 0);
}
