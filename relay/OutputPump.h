// OutputPump: one of the relay's two output threads. It collects what the
// interpreter writes to one pipe (through an async reader) and sends it to
// the server as messages of its kind, "o" for standard output and "e" for
// standard error, in chunks of at most 1000 bytes. A failed send ends it
// with exit code 109.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "foundation/threads/LThread.h"
#include "channel/RelayChannel.h"
#include "relay/RelayShared.h"

namespace corvane {

class OutputPump : public LThread {
public:
    static constexpr int kBufferLimit = 1000;
    static constexpr int kIdleWait = 2000;

    // All borrowed. readInterval: the pause in ms before each read, so that
    // output goes out in chunks rather than byte by byte.
    OutputPump(RelayShared& shared, RelayTransferStream& writer, LStream* reader, const char* kind,
               int readInterval);
    ~OutputPump() override { stop(); }

    // Bytes read but not yet sent.
    int buffered();

    void run() override;

private:
    RelayShared& shared_;
    RelayTransferStream& writer_;
    LStream* reader_;
    const char* kind_;
    int readInterval_;
    LCriticalSection bufferLock_;
    LString buffer_;
};

}  // namespace corvane
