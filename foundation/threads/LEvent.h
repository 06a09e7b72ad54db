// LEvent and LEventSet: the library's waitable events.
//
// Every library wait made on a library thread must end as soon as that
// thread is asked to stop, without waiting for the network or a pipe. So
// LEvent::wait always waits for the calling thread's wake event as well;
// the caller's loop then sees the stop flag and leaves.
#pragma once

#include <windows.h>

#include "foundation/core/LHandle.h"
#include "foundation/text/LPtrArray.h"

namespace corvane {

class LEvent {
public:
    // Auto-reset unless manualReset: each set releases one wait.
    explicit LEvent(bool manualReset = false);
    ~LEvent();
    LEvent(const LEvent&) = delete;
    LEvent& operator=(const LEvent&) = delete;

    void set();
    void reset();
    // Waits for this event or the calling thread's wake event; ms < 0 waits
    // for ever. True when the time ran out. On a thread already asked to
    // stop it returns false at once: its wake may have been used up by an
    // earlier wait. A wait that fails is reported, counts as timed out
    // after a pause (so that no loop spins on it) and asks the calling
    // library thread to stop.
    bool wait(int milliseconds);
    // The event alone, whatever the calling thread's state.
    bool waitPlain(int milliseconds);

    HANDLE handle() const { return handle_; }

private:
    LHandle handle_;
};

// Handles waited on together.
class LEventSet {
public:
    // At most 64 events (MAXIMUM_WAIT_OBJECTS): one more is refused with a
    // report, and add returns false.
    bool add(HANDLE event);
    bool add(const LEvent& event) { return add(event.handle()); }
    // Removes the first equal entry.
    void remove(HANDLE event);
    void remove(const LEvent& event) { remove(event.handle()); }
    int count() const { return handles_.count(); }
    // all: every event, else any one. True when the time ran out (or the
    // wait failed, as LEvent::wait).
    bool wait(int milliseconds, bool all = false);

private:
    LPtrArray handles_;
};

// ms < 0 means for ever.
inline DWORD toWaitTime(int milliseconds) { return milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds); }

// What is left of a wait of ms begun at start (GetTickCount): 0 once it is
// over, -1 for a wait without limit.
inline int remainingWaitTime(int milliseconds, DWORD start)
{
    if (milliseconds < 0) return -1;
    DWORD elapsed = GetTickCount() - start;
    return elapsed >= static_cast<DWORD>(milliseconds) ? 0 : milliseconds - static_cast<int>(elapsed);
}

}  // namespace corvane
