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
    if (flags_ & kLfToCrlf) out.lfToCrlf();
    return target_->write(out.data(), out.length());
}

}  // namespace corvane
