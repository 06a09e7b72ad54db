// OutputPump: one of the relay's two output threads. It collects what the
// interpreter writes to one pipe (through an async reader) and sends it to
// the server as messages of its kind, "o" for standard output and "e" for
// standard error, in chunks of at most 1000 bytes. A failed send ends it
// with exit code 109.
//
// The server takes one message per pass of its session loop, so the size
// of each message decides how fast output reaches the client. Once output
// is pending the pump therefore keeps gathering for up to the read interval,
// or until a chunk is full: a steady stream goes out in full chunks, and a
// lone prompt or echo still leaves within one read interval.
#pragma once

#include <atomic>
#include <chrono>

#include "foundation/core/LCriticalSection.h"
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"
#include "channel/RelayChannel.h"
#include "relay/RelayShared.h"

namespace corvane {

class OutputPump : public LThread {
public:
    static constexpr int kBufferLimit = 1000;
    static constexpr int kIdleWait = 2000;
    // The server drains a full channel by one message per pass of 10 ms:
    // sooner than that a retry would find no room either.
    static constexpr int kFullChannelWait = 10;

    // All borrowed. readInterval: how long, in ms, pending output may wait
    // for more before it is sent (0: at once).
    OutputPump(RelayShared& shared, RelayTransferStream& writer, LStream* reader, const char* kind, int readInterval);
    ~OutputPump() override { stop(); }

    // Bytes read but not yet sent.
    int buffered();
    // From now on pending output goes out without waiting for more: the
    // interpreter has ended, and its last words must leave before the relay.
    void hurry();

    void run() override;

private:
    using Clock = std::chrono::steady_clock;

    // Moves what the reader holds into the buffer, up to a full chunk.
    // True when something came.
    bool readMore();
    // Waits for more output until the chunk is full or the read interval,
    // counted from pendingSince, has passed.
    void gather(LEventSet& events, Clock::time_point pendingSince);
    enum Sent { kSent, kNoRoom, kFailed };
    Sent sendBuffer();

    RelayShared& shared_;
    RelayTransferStream& writer_;
    LStream* reader_;
    const char* kind_;
    int readInterval_;
    LCriticalSection bufferLock_;
    LString buffer_;
    std::atomic<bool> hurried_{false};
    LEvent hurryEvent_;
};

}  // namespace corvane
