// LAsyncWriter: a thread that drains a bounded buffer into another stream,
// so that a writer to a blocking sink (a pipe into a child process that is
// busy) never blocks: write takes what fits and says how much.
//
// The buffer holds at most 1000 bytes. A thread blocked in the inner
// stream's write stays there until the other side reads or goes away.
#pragma once

#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"

namespace corvane {

class LAsyncWriter : public LThread, public LStream {
public:
    static constexpr int kBufferLimit = 1000;

    // The inner stream is borrowed and must outlive the thread.
    explicit LAsyncWriter(LStream* inner);
    ~LAsyncWriter() override;

    // Takes as much of the bytes (count < 0: up to the terminating 0) as the
    // buffer has room for. With no room it waits until the thread has
    // drained some or the time-out has passed (or the calling library thread
    // is asked to stop). Returns the bytes taken.
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return inner_->isOpen(); }
    // Set together with the room event, for the stream's producer.
    HANDLE writableEvent() override { return writable_.handle(); }
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }
    using LStream::write;

    // Bytes taken but not yet handed to the inner stream.
    int buffered();

    void run() override;

private:
    LStream* inner_;
    int timeout_ = 0;
    LCriticalSection lock_;
    LString buffer_;
    LEvent room_;
    LEvent data_;
    LEvent writable_;
};

}  // namespace corvane
