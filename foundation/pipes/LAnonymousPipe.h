// LAnonymousPipe: the two ends of an anonymous pipe as one stream, the
// plumbing between a parent and the child whose standard handles it supplies.
//
// Both handles are created inheritable so that a child started with handle
// inheritance can be given either end; the parent keeps its own end from
// the children (keepFromChildren), or a child would hold the pipe open
// against itself. The parent closes its copy of the end it handed over
// (closeWriteEnd) so that reads see the end of the data once the child is
// gone.
#pragma once

#include <windows.h>

#include "foundation/core/LHandle.h"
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
    bool isOpen() override { return read_.valid(); }
    void close() override;
    using LStream::write;

    // INVALID_HANDLE_VALUE for an end that is closed.
    HANDLE readHandle() const { return read_.valid() ? read_.get() : INVALID_HANDLE_VALUE; }
    HANDLE writeHandle() const { return write_.valid() ? write_.get() : INVALID_HANDLE_VALUE; }
    void closeWriteEnd();

    enum End { kReadEnd, kWriteEnd };
    // Makes the end not inheritable; false (reported) when that fails.
    bool keepFromChildren(End end);

private:
    LHandle read_{nullptr, "CreatePipe() failed (read)"};
    LHandle write_{nullptr, "CreatePipe() failed (write)"};
};

}  // namespace corvane
