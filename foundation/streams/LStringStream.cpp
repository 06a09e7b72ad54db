/*
 * Reads from and appends to one string, owned or borrowed. Reads advance position_; writes always
 * go to the end.
 */
#include "foundation/streams/LStringStream.h"

#include <cstring>

namespace corvane {

LStringStream::LStringStream() : target_(new LString), owned_(true) {}

LStringStream::LStringStream(LString* target) : target_(target), owned_(false) {}

LStringStream::~LStringStream()
{
    if (owned_) delete target_;
}

int LStringStream::read(LString& destination, int maximum)
{
    int remaining = target_->length() - position_;
    // Example: 10 bytes with position_ 7 and maximum -1 appends 3; at the end the result is 0.
    int n = (maximum < 0 || maximum > remaining) ? remaining : maximum;
    if (n <= 0) return 0;
    destination.append(target_->data() + position_, n);
    position_ += n;
    return n;
}

int LStringStream::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    target_->append(static_cast<const char*>(bytes), count);
    return count;
}

}  // namespace corvane
