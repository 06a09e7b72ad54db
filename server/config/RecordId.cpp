#include "server/config/RecordId.h"

#include <atomic>

namespace corvane {

namespace {
std::atomic<uint32_t> gLastId{RecordId::kNone};
}  // namespace

RecordId::RecordId()
{
    // A run that makes four thousand million records wraps past 0.
    do {
        value_ = ++gLastId;
    } while (value_ == kNone);
}

}  // namespace corvane
