// The server ends of mailslots and named pipes. Reading and writing are the
// handle stream's; only the opening differs.
#pragma once

#include "foundation/streams/LHandleStream.h"

namespace corvane {

class LMailslotServer : public LHandleStream {
public:
    // Opens at once when name is given.
    explicit LMailslotServer(const char* name = nullptr);
    // "\\.\mailslot\" + name; reported when it cannot be created.
    bool open(const char* name);
    // True when at least one message waits. A read with no message waiting
    // fails at once (the read time-out is 0), so ask first.
    bool hasMessage();
};

// One instance, byte mode, blocking. There is no connect step: reads and
// writes work once a client has opened the pipe.
class LNamedPipeServer : public LHandleStream {
public:
    explicit LNamedPipeServer(const char* name = nullptr);
    // "\\.\pipe\" + name; reported when it cannot be created.
    bool open(const char* name);
};

}  // namespace corvane
