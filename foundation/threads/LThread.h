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
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/core/LCriticalSection.h"
#include "foundation/threads/LEvent.h"
#include "foundation/streams/LStream.h"
#include "foundation/reporting/ThreadMessages.h"

namespace corvane {

class LThread : public LStopSource {
public:
    LThread();
    // When running: stop(3000). A thread that ignores the request is then
    // abandoned: it may go on running, but never touches this object again
    // once run returns.
    virtual ~LThread();
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // The body of the thread.
    virtual void run() = 0;

    // Starts the thread unless it runs. A self-deleting thread deletes its
    // object when run returns. False when the thread could not be started.
    bool start(bool selfDelete = false);
    // Asks the thread to stop and waits up to ms for run to return
    // (ms < 0: without limit; 0 only asks). A self-deleting thread is only
    // asked. Never waits when called on the thread itself.
    void stop(int milliseconds = -1);
    // Ends the thread by force, for a thread that ignores stop. A lock the
    // thread held stays taken, so this is the last resort. 0 when killed.
    int killThread();
    // Ends the current wait of the thread without asking it to stop, so
    // that it passes its loop once (and, for example, releases a lock).
    void wake() { wake_.set(); }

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
    static unsigned __stdcall entry(void* self);
    void finish();

    mutable LCriticalSection lock_;  // guards start, stop, kill and the end of the thread
    LEvent wake_;
    HANDLE thread_ = nullptr;        // null when not running
    std::atomic<DWORD> threadId_{0};
    bool selfDelete_ = false;
    std::atomic<bool> stopFlag_{false};
    LEvent ended_{true};
    LThreadMessages ownMessages_;
    LThreadMessages* messages_ = &ownMessages_;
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

}  // namespace corvane
