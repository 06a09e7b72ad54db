#include "foundation/streams/LTimedStream.h"

#include <cstring>

namespace corvane {

namespace {

// The elapsed time is counted in whole seconds of the process clock, so a
// time-out below one second still lets at least one retry pass.
DWORD wholeSeconds(DWORD ticks) { return ticks / 1000 * 1000; }

}  // namespace

template <class Step> int LTimedStream::retry(Step step, HANDLE waitOn)
{
    if (!inner_) return 0;
    DWORD start = wholeSeconds(GetTickCount());
    for (;;) {
        int moved = step();
        if (moved != 0) return moved;
        if (!inner_->isOpen()) return 0;
        if (abort_ && abort_->stopRequested()) return 0;
        if (timeout_ >= 0 && static_cast<int>(wholeSeconds(GetTickCount()) - start) > timeout_) return 0;
        if (timeout_ == 0) return 0;
        // Sleep on the stream's own event when it has one instead of spinning.
        if (waitOn) WaitForSingleObject(waitOn, 50);
        else Sleep(10);
    }
}

int LTimedStream::read(LString& destination, int maximum)
{
    return retry([&] { return inner_->read(destination, maximum); }, inner_ ? inner_->readableEvent() : nullptr);
}

int LTimedStream::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    if (count == 0) return 0;
    return retry([&] { return inner_->write(bytes, count); }, inner_ ? inner_->writableEvent() : nullptr);
}

}  // namespace corvane
