// LTimedStream: retries reads and writes of another stream until something
// moves, the stream closes, the owner is asked to stop, or time runs out.
//
// Sockets and pipes may move nothing on a single call; protocol code wants
// "wait up to N ms for at least one byte" without looping itself.
#pragma once

#include "foundation/streams/LStream.h"
#include "foundation/threads/LStopSource.h"

namespace corvane {

class LTimedStream : public LStream {
public:
    explicit LTimedStream(LStream* inner, const LStopSource* abort = nullptr, int timeout = 5000)
        : inner_(inner), abort_(abort), timeout_(timeout)
    {
    }

    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return inner_ && inner_->isOpen(); }
    HANDLE readableEvent() override { return inner_ ? inner_->readableEvent() : nullptr; }
    HANDLE writableEvent() override { return inner_ ? inner_->writableEvent() : nullptr; }
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }
    using LStream::write;

private:
    template <class Step> int retry(Step step, HANDLE waitOn);

    LStream* inner_;            // borrowed
    const LStopSource* abort_;  // borrowed, may be null
    int timeout_;
};

}  // namespace corvane
