// LAsyncReader: a thread that keeps reading another stream into a buffer, so
// that a reader of a blocking source (a pipe from a child process) can wait
// for data on an event with a time-out, or ask for it without blocking.
//
// The buffer holds up to about 16 KB, taken from the source in reads of up
// to 4 KB: under Wine every pipe read is a call to the wine server, so
// small reads would cost a busy interpreter's output more than the copying
// does. When the buffer is full the thread stops reading until read makes
// room. A thread blocked in the inner stream's read
// can only be freed by data or by the end of the source: its owner writes a
// byte into the pipe (or closes its last write end) after asking it to stop.
#pragma once

#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"

namespace corvane {

class LAsyncReader : public LThread, public LStream {
public:
    static constexpr int kBufferLimit = 16 * 1024;
    static constexpr int kReadChunk = 4096;

    // The inner stream is borrowed and must outlive the thread.
    explicit LAsyncReader(LStream* inner);
    ~LAsyncReader() override;

    // Moves buffered bytes (up to maximum; < 0: all) to destination. With
    // nothing buffered it waits up to the time-out for data and tries once
    // more.
    int read(LString& destination, int maximum = -1) override;
    bool isOpen() override { return inner_->isOpen(); }
    // Set together with the data event, for the stream's consumer.
    HANDLE readableEvent() override { return readable_.handle(); }
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }
    using LStream::write;

    // Bytes taken from the source but not yet read.
    int buffered();

    void run() override;

private:
    LStream* inner_;
    int timeout_ = 0;
    LCriticalSection lock_;
    LString buffer_;
    LEvent room_;
    LEvent data_;
    LEvent readable_;
};

}  // namespace corvane
