// LGuiTask: work another thread hands to the GUI thread.
//
// Windows belong to the thread that created them, so a listener or session
// thread that must create or change a window packs the work into a task and
// posts it to a window's queue (LGuiTaskQueue::postTask). The GUI thread
// runs the tasks one by one between other messages.
//
// Ownership: a task that is not auto-delete belongs to its poster, who
// normally waits for it; the GUI thread sets its event after running it. An
// auto-delete task belongs to the queue from the moment it is posted and is
// destroyed after running, so nobody can wait for it.
#pragma once

#include <windows.h>

#include <utility>

#include "foundation/core/LHandle.h"

namespace corvane {

class LGuiTask {
public:
    explicit LGuiTask(bool autoDelete = false)
        : autoDelete_(autoDelete), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    virtual ~LGuiTask() = default;
    LGuiTask(const LGuiTask&) = delete;
    LGuiTask& operator=(const LGuiTask&) = delete;

    virtual void run() = 0;

    bool autoDelete() const { return autoDelete_; }
    // Whether the task ran, once its event is set (a task whose window went
    // away before it could run did not).
    bool hasRun() const { return ran_; }
    HANDLE doneEvent() const { return done_.get(); }

    // Called by the queue: before posting, and when the task is finished
    // with (run or dropped). An auto-delete task is destroyed here.
    void prepare()
    {
        ran_ = false;
        ResetEvent(done_);
    }
    void finish(bool ran)
    {
        if (autoDelete_) {
            delete this;
            return;
        }
        ran_ = ran;
        SetEvent(done_);
    }

private:
    bool autoDelete_;
    LHandle done_;
    volatile bool ran_ = false;
};

// A task made from any callable: postTask(new LFunctionTask(...), -1).
template <class Function> class LFunctionTask : public LGuiTask {
public:
    explicit LFunctionTask(Function function, bool autoDelete = false)
        : LGuiTask(autoDelete), function_(std::move(function))
    {
    }
    void run() override { function_(); }

private:
    Function function_;
};

class LGuiTaskQueue {
public:
    virtual ~LGuiTaskQueue() = default;
    // Queues the task for the GUI thread and, unless waitMs is 0 or the task
    // is auto-delete, waits up to waitMs (-1: no limit) for it to run.
    // Returns true when the task ran (or, not waiting, was queued). A task
    // that did not run in time is taken back, so the poster may destroy it
    // as soon as this returns.
    virtual bool postTask(LGuiTask* task, int waitMs) = 0;
};

}  // namespace corvane
