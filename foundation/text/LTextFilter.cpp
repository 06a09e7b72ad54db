#include "foundation/text/LTextFilter.h"

#include <cstring>

namespace corvane {

int LTextFilter::read(LString& destination, int maximum)
{
    if (!target_) return 0;
    if (!(flags_ & kCrToLf)) return target_->read(destination, maximum);
    LString raw;
    int n = target_->read(raw, maximum);
    raw.crToLf();
    destination.append(raw);
    return n;
}

int LTextFilter::write(const void* bytes, int count)
{
    if (!target_ || !bytes) return 0;
    const char* text = static_cast<const char*>(bytes);
    if (count < 0) count = static_cast<int>(std::strlen(text));
    if (!(flags_ & (kLfToCrlf | kFinalLf))) return target_->write(text, count);
    LString out(text, count);
    if ((flags_ & kFinalLf) && out.lastChar() != '\n') out.appendChar('\n');
    if (flags_ & kLfToCrlf) {
        // A CR at the end of the last write and an LF at the start of this
        // one are one line end that arrived in two pieces.
        bool completesCrlf = lastWasCr_ && out.length() > 0 && out.data()[0] == '\n';
        if (completesCrlf) out.insert(0, "\r", 1);
        out.lfToCrlf();
        if (completesCrlf) out.erase(0, 1);
        lastWasCr_ = out.lastChar() == '\r';
    }
    return target_->write(out.data(), out.length());
}

}  // namespace corvane
