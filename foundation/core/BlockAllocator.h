// The library's block allocator.
//
// Strings are created and dropped by the thousand on the telnet and relay
// paths. Small blocks are therefore kept in size classes and recycled through
// free lists instead of going back to the system, and the capacity a string
// gets is the usable size of its class, so strings grow in granules.
#pragma once

#include <cstddef>

namespace corvane {

// The largest request a block can serve: its total must still fit in an int.
constexpr int kLargestBlockRequest = 0x7FFFFFFF - 2 * 4096;

// Total bytes (4-byte header included) that a request of n bytes occupies;
// -1 beyond kLargestBlockRequest.
int blockTotal(int n);
// What a caller may use of a block asked for with n bytes.
inline int blockUsable(int n) { return blockTotal(n) - 4; }
// Free-list index of a pooled total size, or -1 when the block is not pooled.
int blockClassIndex(int total);

// Reports "memory overflow" and ends the process with code 8 on failure
// (a request beyond kLargestBlockRequest is one), so callers never see null.
void* blockAlloc(int n);
void blockFree(void* p);

// Switched on by the library start-up; before that every block goes to the
// system allocator one by one (with the same sizes, so a block taken before
// and freed after is still recycled correctly).
void enableBlockPooling();

struct BlockStats {
    long long systemAllocations;  // blocks taken from the system one by one
    long long systemReleases;
    long long chunks;  // 30000-byte chunks taken
};
BlockStats blockStats();

}  // namespace corvane
