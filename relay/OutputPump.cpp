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

void OutputPump::hurry()
{
    hurried_ = true;
    hurryEvent_.set();
}

bool OutputPump::readMore()
{
    LLock buffer(bufferLock_);
    if (buffer_.length() >= kBufferLimit) return false;
    LLock lock(shared_.channelLock);
    return reader_->read(buffer_, kBufferLimit - buffer_.length()) > 0;
}

void OutputPump::gather(LEventSet& events, Clock::time_point pendingSince)
{
    Clock::time_point deadline = pendingSince + std::chrono::milliseconds(readInterval_);
    // Also after a send found the channel full: the buffer fills up meanwhile.
    readMore();
    while (!stopRequested() && !hurried_ && buffered() < kBufferLimit) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // The reader signals each piece it takes from the pipe.
        events.wait(static_cast<int>(left));
        readMore();
    }
}

OutputPump::Sent OutputPump::sendBuffer()
{
    LLock buffer(bufferLock_);
    LLock lock(shared_.channelLock);
    // A full channel, or a server that has gone, takes no probe; in the
    // second case the main thread sees the closed channel and ends the relay.
    if (!probeWritable(writer_)) return kNoRoom;
    if (!writer_.send(kind_, buffer_)) return kFailed;
    buffer_.clear();
    return kSent;
}

void OutputPump::run()
{
    LEventSet output;
    if (reader_->readableEvent()) output.add(reader_->readableEvent());
    output.add(wakeHandle());
    output.add(hurryEvent_);
    LEventSet room;
    if (writer_.socket()->writableEvent()) room.add(writer_.socket()->writableEvent());
    room.add(wakeHandle());

    Clock::time_point pendingSince = Clock::now();
    while (!stopRequested()) {
        if (!reader_->isOpen()) break;
        if (buffered() == 0) {
            if (!readMore()) {
                output.wait(kIdleWait);
                continue;
            }
            pendingSince = Clock::now();
        }
        gather(output, pendingSince);
        if (stopRequested()) break;
        Sent sent = sendBuffer();
        if (sent == kFailed) {
            shared_.exitCode = kRelayWriteFailed;
            break;
        }
        if (sent == kNoRoom) room.wait(kFullChannelWait);
    }
}

}  // namespace corvane
