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

void OutputPump::hurry() { hurryEvent_.set(); }

bool OutputPump::readMore()
{
    LLock buffer(bufferLock_);
    if (buffer_.length() >= kBufferLimit) return false;
    LLock lock(shared_.channelLock);
    return reader_->read(buffer_, kBufferLimit - buffer_.length()) > 0;
}

void OutputPump::gather()
{
    while (!stopRequested() && buffered() < kBufferLimit && readMore()) {}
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

    // The reader's event ends the pause as soon as output comes, so an idle
    // relay need not look more often than that.
    int idleWait = readInterval_ > kIdleWait ? readInterval_ : kIdleWait;
    while (!stopRequested()) {
        if (!reader_->isOpen()) break;
        if (buffered() == 0 && !readMore()) {
            output.wait(idleWait);
            continue;
        }
        gather();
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
