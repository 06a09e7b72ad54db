#include "relay/OutputPump.h"

namespace corvane {

OutputPump::OutputPump(RelayShared& shared, RelayTransferStream& writer, LStream* reader, const char* kind,
                       int readInterval)
    : shared_(shared), writer_(writer), reader_(reader), kind_(kind), readInterval_(readInterval)
{
}

int OutputPump::buffered()
{
    LLock lock(bufferLock_);
    return buffer_.length();
}

void OutputPump::run()
{
    LEventSet events;
    if (reader_->readableEvent()) events.add(reader_->readableEvent());
    events.add(wakeHandle());
    bool readSomething = true;
    while (!stopRequested()) {
        if (readInterval_ > 0) events.wait(readInterval_);
        if (!readSomething && !stopRequested()) events.wait(kIdleWait);
        if (stopRequested() || !reader_->isOpen()) break;
        readSomething = false;
        LLock buffer(bufferLock_);
        if (buffer_.length() < kBufferLimit) {
            LLock lock(shared_.channelLock);
            readSomething = reader_->read(buffer_, kBufferLimit - buffer_.length()) > 0;
        }
        if (buffer_.empty()) continue;
        LLock lock(shared_.channelLock);
        // A server that has gone takes no probe; the main thread sees the
        // closed channel and ends the relay.
        if (!probeWritable(writer_)) continue;
        if (!writer_.send(kind_, buffer_)) {
            shared_.exitCode = kRelayWriteFailed;
            break;
        }
        buffer_.clear();
    }
}

}  // namespace corvane
