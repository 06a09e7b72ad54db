#include "foundation/processes/LAsyncWriter.h"

#include <cstring>

#include "foundation/threads/ThreadWake.h"

namespace corvane {

namespace {
constexpr int kDataWait = 1000;
// A sink that takes nothing is tried again after a pause, not at once.
constexpr int kRetryPause = 20;

}  // namespace

LAsyncWriter::LAsyncWriter(LStream* inner) : inner_(inner) {}

LAsyncWriter::~LAsyncWriter() { stop(); }

int LAsyncWriter::buffered()
{
    LLock lock(lock_);
    return buffer_.length();
}

void LAsyncWriter::run()
{
    LString pending;
    while (!stopRequested()) {
        if (pending.empty() && buffered() == 0) data_.wait(kDataWait);
        if (stopRequested()) break;
        if (pending.empty()) {
            {
                LLock lock(lock_);
                pending = buffer_;
                buffer_.clear();
            }
            if (!pending.empty()) {
                room_.set();
                writable_.set();
            }
        }
        if (pending.empty()) continue;
        int written = inner_->write(pending.data(), pending.length());
        if (written > 0) pending.erase(0, written);
        else data_.wait(kRetryPause);
    }
}

int LAsyncWriter::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    if (count == 0) return 0;
    DWORD start = GetTickCount();
    for (;;) {
        int taken;
        {
            LLock lock(lock_);
            taken = kBufferLimit - buffer_.length();
            if (taken > count) taken = count;
            if (taken > 0) buffer_.append(static_cast<const char*>(bytes), taken);
        }
        if (taken > 0) {
            data_.set();
            return taken;
        }
        // The room event may be left over from a drain nobody waited for,
        // so a wake only means "look again", until the time is up.
        int left = remainingWaitTime(timeout_, start);
        if (left == 0 || currentThreadWake().stopRequested) return 0;
        room_.wait(left);
    }
}

}  // namespace corvane
