// LThread: every long-running activity of the library and the server.
//
// A library thread can be asked to stop at any moment. stop sets the stop
// flag and the thread's wake event; every LEvent::wait on that thread also
// waits for the wake event, so a stop request never waits for the network
// or a pipe. run loops check stopRequested between waits.
//
// A process-wide registry maps thread ids to their objects, so that library
// code can find the object of the calling thread (its wake event, its error
// list). Threads the library did not start share the main-thread object.
//
// An object whose run uses its own members must stop its thread in its own
// destructor: by the time ~LThread runs, the derived part is gone.
//
// Run returning is not the end of the thread: the runtime's exit path (and
// thread-local destructors) still run on it. So the owner waits for the
// operating-system thread itself before it counts the thread as gone, and
// keeps the handle until then; a self-deleting thread hands its handle to
// the registry, which the library shut-down waits on.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "foundation/core/LCriticalSection.h"
#include "foundation/core/LHandle.h"
#include "foundation/reporting/ThreadMessages.h"
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LStopSource.h"

namespace corvane {

class LThread : public LStopSource {
public:
    LThread();
    // When running: stop(3000). A thread that ignores the request is then
    // abandoned and reported: it may go on running, but the library never
    // touches this object for it again (its collected texts live on apart
    // until the thread ends).
    virtual ~LThread();
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // The body of the thread.
    virtual void run() = 0;

    // Starts the thread unless it runs. A self-deleting thread deletes its
    // object when run returns. False when the thread could not be started.
    bool start(bool selfDelete = false);
    // Asks the thread to stop and waits up to ms for the thread to end
    // (ms < 0: without limit; 0 only asks). A self-deleting thread is only
    // asked. Never waits when called on the thread itself.
    void stop(int milliseconds = -1);
    // Ends the thread by force, for a thread that ignores stop. A lock the
    // thread held stays taken, so this is the last resort. 0 when killed.
    int killThread();
    // Ends the current wait of the thread without asking it to stop, so
    // that it passes its loop once (and, for example, releases a lock).
    void wake() { wake_.set(); }

    // Until run has returned.
    bool isRunning() const;
    bool stopRequested() const override { return stopFlag_; }
    // Set once run has returned (manual reset; cleared by start).
    LEvent& endedEvent() { return ended_; }
    HANDLE wakeHandle() const { return wake_.handle(); }
    DWORD threadId() const { return threadId_; }
    LThreadMessages& messages() { return *messages_; }

protected:
    // For the main-thread object: errors of foreign threads go to the
    // shared list.
    void useMessages(LThreadMessages& list) { messages_ = &list; }

private:
    struct StartBlock;
    static unsigned __stdcall entry(void* block);
    void finish();
    // Waits up to ms for the operating-system thread of the last start to
    // end; true when it has (or there is none). False on the thread itself.
    bool joinThread(int milliseconds);
    friend bool endSelfDeletingThreads(int milliseconds);

    mutable LCriticalSection lock_;  // guards start, stop, kill and the end of the thread
    LEvent wake_;
    LHandle thread_;        // of the last start, until that thread has ended
    DWORD startedId_ = 0;   // of the thread thread_ designates
    bool running_ = false;  // until run returns
    std::atomic<DWORD> threadId_{0};
    bool selfDelete_ = false;
    std::atomic<bool> stopFlag_{false};
    LEvent ended_{true};
    // Shared with the running thread, which installs it as its list: a
    // thread abandoned by its object still reports into a live list.
    std::shared_ptr<LThreadMessages> ownMessages_ = std::make_shared<LThreadMessages>();
    LThreadMessages* messages_ = ownMessages_.get();
};

// The object of the calling thread: the registered one, else the main-thread
// object. Never null.
LThread& currentThread();
// The object that stands for every thread not started by the library.
LThread& mainThread();
// Library threads running now.
int threadCount();

// Part of the library start-up and shut-down. The registry is also created
// on first use, so that threads work in programs and tests that skip the
// start-up; it outlives the shut-down while library threads still run.
void startThreadRegistry();
void stopThreadRegistry();
// Part of the shut-down too: asks every self-deleting thread to stop and
// waits up to ms for them and for those already on their way out to end.
// True when none is left.
bool endSelfDeletingThreads(int milliseconds);

}  // namespace corvane
