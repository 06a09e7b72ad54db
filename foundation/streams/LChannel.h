// LChannel: a point-to-point byte channel between two programs; the server
// end creates it and publishes its name, the client end connects by name.
#pragma once

#include "foundation/streams/LStream.h"

namespace corvane {

class LChannel : public LStream {
public:
    // The channel's name for the client, or null on failure.
    virtual const char* createServer() = 0;
    // 0 when a client connected within timeout ms.
    virtual int acceptClient(int timeout) = 0;
    // 0 when connected to the named channel within timeout ms.
    virtual int connectServer(const char* name, int timeout) = 0;
};

}  // namespace corvane
