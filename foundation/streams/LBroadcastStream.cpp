/*
 * Sends each write to every attached stream in attach order. detach only forgets a sink; clear
 * also deletes them.
 */
#include "foundation/streams/LBroadcastStream.h"

#include <cstring>

namespace corvane {

int LBroadcastStream::write(const void* bytes, int count)
{
    // A count of -1 is resolved once here, so every sink gets the same length.
    if (bytes && count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    int result = count;
    for (int i = 0; i < sinks_.count(); ++i) result = sinks_.get<LStream>(i)->write(bytes, count);
    return result;
}

void LBroadcastStream::attach(LStream* stream)
{
    if (stream) sinks_.append(stream);
}

bool LBroadcastStream::detach(LStream* stream) { return sinks_.remove(stream); }

void LBroadcastStream::clear() { sinks_.deleteAll<LStream>(); }

}  // namespace corvane
