// LTextFilter: line-end conversion on the way to or from another stream.
#pragma once

#include "foundation/streams/LStream.h"

namespace corvane {

class LTextFilter : public LStream {
public:
    enum Flags {
        kLfToCrlf = 1,  // write: LF not preceded by CR becomes CR LF
        kFinalLf = 2,   // write: every text ends with LF
        kCrToLf = 4,    // read: CR not followed by LF becomes LF
    };
    LTextFilter(LStream* target, int flags) : target_(target), flags_(flags) {}

    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return target_ && target_->isOpen(); }
    using LStream::write;

private:
    LStream* target_;  // borrowed
    int flags_;
    bool lastWasCr_ = false;  // the last byte written was a CR
};

}  // namespace corvane
