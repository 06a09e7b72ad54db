#include "foundation/threads/LEvent.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/threads/ThreadWake.h"

namespace corvane {

namespace {

constexpr const char* kWaitFailed = "WaitForSingleObject()";
constexpr const char* kTooManyEvents = "LEventSet : more than %d events";
// A failed wait fails again at once; a caller looping on it waits this
// long (at most) per pass instead of spinning.
constexpr int kFailedWaitPause = 1000;

// A wait that failed counts as a wait whose time ran out, never as a
// signal: the caller's loop must not take it for data or room. The calling
// library thread is asked to stop, since its waits cannot work any more.
bool failedWait(int milliseconds)
{
    reportWindowsError(kWaitFailed);
    stopCurrentThread();
    int pause = milliseconds < 0 || milliseconds > kFailedWaitPause ? kFailedWaitPause : milliseconds;
    Sleep(static_cast<DWORD>(pause));
    return true;
}

}  // namespace

LEvent::LEvent(bool manualReset) : handle_(CreateEventA(nullptr, manualReset, FALSE, nullptr), "cannot close event")
{
    if (!handle_.valid()) reportWindowsError("cannot create event object");
}

LEvent::~LEvent() = default;

void LEvent::set()
{
    if (handle_.valid()) SetEvent(handle_);
}

void LEvent::reset()
{
    if (handle_.valid()) ResetEvent(handle_);
}

bool LEvent::wait(int milliseconds)
{
    ThreadWake caller = currentThreadWake();
    if (caller.stopRequested) return false;
    HANDLE handles[2] = {handle_, caller.wake};
    DWORD result = WaitForMultipleObjects(caller.wake ? 2 : 1, handles, FALSE, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) return failedWait(milliseconds);
    return result == WAIT_TIMEOUT;
}

bool LEvent::waitPlain(int milliseconds)
{
    DWORD result = WaitForSingleObject(handle_, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) return failedWait(milliseconds);
    return result == WAIT_TIMEOUT;
}

bool LEventSet::add(HANDLE event)
{
    // WaitForMultipleObjects takes no more; an event left out would never
    // end a wait, so it is refused loudly rather than dropped.
    if (handles_.count() >= MAXIMUM_WAIT_OBJECTS) {
        reportError(kTooManyEvents, MAXIMUM_WAIT_OBJECTS);
        return false;
    }
    handles_.append(event);
    return true;
}

void LEventSet::remove(HANDLE event) { handles_.remove(event); }

bool LEventSet::wait(int milliseconds, bool all)
{
    // On a copy: the owner may change the set while the wait lasts.
    HANDLE copy[MAXIMUM_WAIT_OBJECTS];
    DWORD n = 0;
    for (int i = 0; i < handles_.count() && n < MAXIMUM_WAIT_OBJECTS; ++i) copy[n++] = handles_.at(i);
    DWORD result = WaitForMultipleObjects(n, copy, all, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) return failedWait(milliseconds);
    return result == WAIT_TIMEOUT;
}

}  // namespace corvane
