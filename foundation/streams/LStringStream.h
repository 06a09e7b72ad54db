// LStringStream: a stream over a string in memory.
#pragma once

#include "foundation/streams/LStream.h"

namespace corvane {

class LStringStream : public LStream {
public:
    LStringStream();                          // owns a string of its own
    explicit LStringStream(LString* target);  // borrows target
    ~LStringStream() override;
    LStringStream(const LStringStream&) = delete;
    LStringStream& operator=(const LStringStream&) = delete;

    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return true; }
    using LStream::write;

    LString& text() { return *target_; }
    int readPosition() const { return position_; }
    void rewind() { position_ = 0; }

private:
    LString* target_;
    bool owned_;
    int position_ = 0;
};

}  // namespace corvane
