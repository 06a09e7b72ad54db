// LAnonymousPipe: the two ends of an anonymous pipe as one stream, the
// plumbing between a parent and the child whose standard handles it supplies.
//
// Both handles are created inheritable so that a child started with handle
// inheritance can be given either end. The parent closes its copy of the end
// it handed over (closeWriteEnd) so that reads see the end of the data once
// the child is gone.
#pragma once

#include <windows.h>

#include "foundation/streams/LStream.h"

namespace corvane {

class LAnonymousPipe : public LStream {
public:
    // bufferSize 0: the system's default.
    explicit LAnonymousPipe(int bufferSize = 0);
    ~LAnonymousPipe() override { close(); }
    LAnonymousPipe(const LAnonymousPipe&) = delete;
    LAnonymousPipe& operator=(const LAnonymousPipe&) = delete;

    // Blocks until data arrives or every write end is closed (then 0).
    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return read_ != INVALID_HANDLE_VALUE; }
    void close() override;
    using LStream::write;

    HANDLE readHandle() const { return read_; }
    HANDLE writeHandle() const { return write_; }
    void closeWriteEnd();

private:
    HANDLE read_ = INVALID_HANDLE_VALUE;
    HANDLE write_ = INVALID_HANDLE_VALUE;
};

}  // namespace corvane
