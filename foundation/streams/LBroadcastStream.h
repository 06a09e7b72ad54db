// LBroadcastStream: one output that writes the same bytes to every stream
// attached to it, in the order of attachment.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "foundation/streams/LStream.h"

namespace corvane {

class LBroadcastStream : public LStream {
public:
    // Returns the last sink's result, or count when nothing is attached.
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return true; }
    void attach(LStream* stream) override;
    // False when the stream was not attached.
    bool detach(LStream* stream);
    // Detaches and deletes every attached stream.
    void clear();
    int sinkCount() const { return sinks_.count(); }
    using LStream::write;

private:
    LPtrArray sinks_;  // borrowed unless cleared
};

}  // namespace corvane
