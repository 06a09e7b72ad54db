// LIntArray: a list of integers kept in the bytes of an LString, like
// LPtrArray keeps pointers.
#pragma once

#include <cstring>

#include "foundation/text/LString.h"

namespace corvane {

class LIntArray {
public:
    int count() const { return bytes_.length() / kSlot; }
    bool empty() const { return count() == 0; }
    int at(int i) const
    {
        if (i < 0 || i >= count()) return 0;
        int v;
        std::memcpy(&v, bytes_.data() + i * kSlot, kSlot);
        return v;
    }
    void set(int i, int v)
    {
        if (i >= 0 && i < count()) std::memcpy(bytes_.data() + i * kSlot, &v, kSlot);
    }
    void append(int v) { bytes_.append(reinterpret_cast<const char*>(&v), kSlot); }
    void clear() { bytes_.setLength(0); }
    bool operator==(const LIntArray& other) const { return bytes_ == other.bytes_; }

private:
    static constexpr int kSlot = sizeof(int);
    LString bytes_;
};

}  // namespace corvane
