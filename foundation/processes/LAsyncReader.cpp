#include "foundation/processes/LAsyncReader.h"

namespace corvane {

namespace {
constexpr int kRoomWait = 1000;
// A source at its end answers every read at once with nothing; a pause
// keeps the thread from spinning on it.
constexpr int kIdlePause = 20;
}  // namespace

LAsyncReader::LAsyncReader(LStream* inner) : inner_(inner) {}

LAsyncReader::~LAsyncReader() { stop(); }

int LAsyncReader::buffered()
{
    LLock lock(lock_);
    return buffer_.length();
}

void LAsyncReader::run()
{
    while (!stopRequested()) {
        bool full;
        {
            LLock lock(lock_);
            full = buffer_.length() >= kBufferLimit;
        }
        if (full) {
            room_.wait(kRoomWait);
            continue;
        }
        LString chunk;
        int got = inner_->read(chunk, kReadChunk);
        if (stopRequested()) break;
        if (got > 0) {
            // Signalled under the lock, so that the events are set exactly
            // while something is buffered.
            LLock lock(lock_);
            buffer_.append(chunk);
            data_.set();
            readable_.set();
        } else {
            room_.wait(kIdlePause);
        }
    }
}

int LAsyncReader::read(LString& destination, int maximum)
{
    int moved = 0;
    for (int pass = 0; pass < 2; ++pass) {
        {
            LLock lock(lock_);
            int n = buffer_.length();
            if (maximum >= 0 && n > maximum - moved) n = maximum - moved;
            if (n > 0) {
                destination.append(buffer_.data(), n);
                buffer_.erase(0, n);
                moved += n;
            }
            // Leftovers stay signalled for the next read; an empty buffer
            // leaves no stale signal that would cut the next wait short.
            if (!buffer_.empty()) {
                data_.set();
                readable_.set();
            } else {
                data_.reset();
            }
        }
        room_.set();
        if (moved > 0 || pass == 1 || (maximum >= 0 && moved >= maximum)) break;
        data_.wait(timeout_);
    }
    return moved;
}

}  // namespace corvane
