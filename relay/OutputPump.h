// OutputPump: one of the relay's two output threads. It collects what the
// interpreter writes to one pipe (through an async reader) and sends it to
// the server as messages of its kind, "o" for standard output and "e" for
// standard error, in chunks of at most 16 KB. A failed send ends it with
// exit code 109.
//
// What has come goes out at once, with all that came with it: a lone
// prompt or echo leaves without delay, and a steady stream goes out in
// large chunks, because it piles up while the previous one is sent. Only a
// pump with nothing to send waits, on the reader's event.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"
#include "channel/RelayChannel.h"
#include "relay/RelayShared.h"

namespace corvane {

class OutputPump : public LThread {
public:
    static constexpr int kBufferLimit = 16 * 1024;
    static constexpr int kIdleWait = 2000;
    // A full channel frees room as the server takes messages; the socket's
    // event ends the wait sooner.
    static constexpr int kFullChannelWait = 10;

    // All borrowed. readInterval: how long, in ms, a pump that found
    // nothing to read waits before it looks again, unless the reader's
    // event comes first; never less than the idle wait.
    OutputPump(RelayShared& shared, RelayTransferStream& writer, LStream* reader, const char* kind, int readInterval);
    ~OutputPump() override { stop(); }

    // Bytes read but not yet sent.
    int buffered();
    // Wakes an idle pump at once: the interpreter has ended, and its last
    // words must leave before the relay.
    void hurry();

    void run() override;

private:
    // Moves what the reader holds into the buffer, up to a full chunk.
    // True when something came.
    bool readMore();
    // Takes what the reader holds now, up to a full chunk, without waiting.
    void gather();
    enum Sent { kSent, kNoRoom, kFailed };
    Sent sendBuffer();

    RelayShared& shared_;
    RelayTransferStream& writer_;
    LStream* reader_;
    const char* kind_;
    int readInterval_;
    LCriticalSection bufferLock_;
    LString buffer_;
    LEvent hurryEvent_;
};

}  // namespace corvane
