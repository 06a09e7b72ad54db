// The client ends of mailslots and named pipes: write-only streams that
// never report. A client's messages are a courtesy to whoever listens; when
// the server has gone, the write gives up after about a second, closes the
// client and tells the caller everything was written, so that a vanished
// listener never stalls or floods the writer.
#pragma once

#include "foundation/streams/LHandleStream.h"

namespace corvane {

class LPipeClient : public LHandleStream {
public:
    // Opens at once when name is given.
    LPipeClient(const char* prefix, const char* name);

    // No report when it cannot: writes then vanish.
    bool open(const char* name);
    // count < 0: up to the terminating 0. Returns count whenever nothing or
    // not everything could be written.
    int write(const void* bytes, int count = -1) override;
    using LStream::write;

private:
    LString prefix_;
};

class LMailslotClient : public LPipeClient {
public:
    explicit LMailslotClient(const char* name = nullptr);
};

class LNamedPipeClient : public LPipeClient {
public:
    explicit LNamedPipeClient(const char* name = nullptr);
};

}  // namespace corvane
