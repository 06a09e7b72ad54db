#include "foundation/threads/LEvent.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/threads/LThread.h"

namespace corvane {

namespace {
constexpr const char* kWaitFailed = "WaitForSingleObject()";
}

LEvent::LEvent(bool manualReset) : handle_(CreateEventA(nullptr, manualReset, FALSE, nullptr))
{
    if (!handle_) reportWindowsError("cannot create event object");
}

LEvent::~LEvent()
{
    if (handle_ && !CloseHandle(handle_)) reportWindowsError("cannot close event");
}

void LEvent::set()
{
    if (handle_) SetEvent(handle_);
}

void LEvent::reset()
{
    if (handle_) ResetEvent(handle_);
}

bool LEvent::wait(int milliseconds)
{
    LThread& caller = currentThread();
    if (caller.stopRequested()) return false;
    HANDLE handles[2] = {handle_, caller.wakeHandle()};
    DWORD result = WaitForMultipleObjects(2, handles, FALSE, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) reportWindowsError(kWaitFailed);
    return result == WAIT_TIMEOUT;
}

bool LEvent::waitPlain(int milliseconds)
{
    DWORD result = WaitForSingleObject(handle_, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) reportWindowsError(kWaitFailed);
    return result == WAIT_TIMEOUT;
}

void LEventSet::add(HANDLE event) { handles_.append(event); }

void LEventSet::remove(HANDLE event) { handles_.remove(event); }

bool LEventSet::wait(int milliseconds, bool all)
{
    // On a copy: the owner may change the set while the wait lasts.
    HANDLE copy[MAXIMUM_WAIT_OBJECTS];
    DWORD n = 0;
    for (int i = 0; i < handles_.count() && n < MAXIMUM_WAIT_OBJECTS; ++i) copy[n++] = handles_.at(i);
    DWORD result = WaitForMultipleObjects(n, copy, all, toWaitTime(milliseconds));
    if (result == WAIT_FAILED) reportWindowsError(kWaitFailed);
    return result == WAIT_TIMEOUT;
}

}  // namespace corvane
