// LByteSize: a 64-bit byte count that several threads may add to, written
// in binary units ("1,536", "2K", "1M").
#pragma once

#include <cstdint>

#include "foundation/core/LCriticalSection.h"
#include "foundation/text/LString.h"

namespace corvane {

class LByteSize {
public:
    LByteSize() = default;
    explicit LByteSize(uint64_t bytes) : bytes_(bytes) {}
    LByteSize(const LByteSize&) = delete;
    LByteSize& operator=(const LByteSize&) = delete;

    uint64_t value() const;
    void set(uint64_t bytes);
    uint32_t low() const { return static_cast<uint32_t>(value()); }
    uint32_t high() const { return static_cast<uint32_t>(value() >> 32); }

    void add(const LByteSize& other);
    void add(uint64_t bytes);
    bool greater(const LByteSize& other) const;
    bool equals(const LByteSize& other) const;
    bool equalsSmall(uint32_t bytes) const;

private:
    mutable LCriticalSection lock_;
    uint64_t bytes_ = 0;
};

// "12K", "1,024", "3 M", "2g": digits, then at most one unit letter K, M or
// G (either case). 0 ok, 1 error (a value too large sets the size to 0).
int parseSize(const char* text, LByteSize& size);
// Appends the size in the largest unit that divides it exactly, with
// thousands separators: 1536 gives "1,536", 2048 gives "2K".
void formatSize(const LByteSize& size, LString& destination);

}  // namespace corvane
