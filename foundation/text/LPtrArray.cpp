/*
 * Stores pointers as pointer-sized slots in the bytes of an LString, so count is length divided by
 * slot size, and each access copies a slot in or out with memcpy. Out-of-range reads give null and
 * out-of-range writes are ignored. insertAt sends a bad index to the end, which is how append
 * works. indexOf and remove compare pointer values, not what they point to. sort is an in-place
 * quicksort that moves slots through at and set.
 */
#include "foundation/text/LPtrArray.h"

#include <cstring>

namespace corvane {

void* LPtrArray::at(int i) const
{
    if (i < 0 || i >= count()) return nullptr;
    void* p;
    // The string's block is only 4-byte aligned, so slots are copied, not cast.
    std::memcpy(&p, bytes_.data() + i * kSlot, kSlot);
    return p;
}

void LPtrArray::set(int i, void* p)
{
    if (i < 0 || i >= count()) return;
    std::memcpy(bytes_.data() + i * kSlot, &p, kSlot);
}

void LPtrArray::append(void* p) { insertAt(count(), p); }

void LPtrArray::insertAt(int i, void* p)
{
    if (i < 0 || i > count()) i = count();
    char slot[kSlot];
    std::memcpy(slot, &p, kSlot);
    bytes_.insert(i * kSlot, slot, kSlot);
}

void* LPtrArray::removeAt(int i)
{
    void* p = at(i);
    if (i >= 0 && i < count()) bytes_.erase(i * kSlot, kSlot);
    return p;
}

bool LPtrArray::remove(void* p)
{
    int i = indexOf(p);
    if (i < 0) return false;
    removeAt(i);
    return true;
}

int LPtrArray::indexOf(const void* p) const
{
    for (int i = 0; i < count(); ++i)
        if (at(i) == p) return i;
    return -1;
}

namespace {

void quicksort(LPtrArray& a, int lo, int hi, LPtrArray::Compare compare, void* context)
{
    while (lo < hi) {
        void* pivot = a.at(lo + (hi - lo) / 2);
        int i = lo, j = hi;
        while (i <= j) {
            while (compare(a.at(i), pivot, context) < 0) ++i;
            while (compare(a.at(j), pivot, context) > 0) --j;
            if (i <= j) {
                void* t = a.at(i);
                a.set(i, a.at(j));
                a.set(j, t);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller half so the depth stays logarithmic.
        if (j - lo < hi - i) {
            quicksort(a, lo, j, compare, context);
            lo = i;
        } else {
            quicksort(a, i, hi, compare, context);
            hi = j;
        }
    }
}

}  // namespace

// For an empty array hi is -1, so the loop never runs.
void LPtrArray::sort(Compare compare, void* context) { quicksort(*this, 0, count() - 1, compare, context); }

}  // namespace corvane
