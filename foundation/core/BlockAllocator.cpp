#include "foundation/core/BlockAllocator.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr int kChunkSize = 30000;
constexpr int kLargestPooled = 4096;
constexpr int kListCount = 65;

struct FreeLists {
    CRITICAL_SECTION lock;
    void* heads[kListCount] = {};
    char* chunk = nullptr;
    int chunkLeft = 0;
    bool pooling = false;
    BlockStats stats = {};
    FreeLists() { InitializeCriticalSection(&lock); }
};

FreeLists& lists()
{
    // Never destroyed: blocks may be released by static destructors after
    // everything else is gone.
    static FreeLists* instance = new FreeLists;
    return *instance;
}

int granule(int n)
{
    int withHeader = n + 4;
    if (withHeader <= 64) return 4;
    if (withHeader <= 256) return 16;
    if (withHeader <= 1024) return 64;
    if (withHeader <= 4096) return 256;
    return 4096;
}

[[noreturn]] void outOfMemory()
{
    // The report allocates too (the per-thread collector keeps a copy): when
    // that fails as well, or another thread runs out meanwhile, end at once
    // instead of reporting again and again.
    static LONG reporting = 0;
    if (InterlockedExchange(&reporting, 1) == 0) reportError("memory overflow");
    ExitProcess(8);
}

void* systemBlock(int total)
{
    void* p = std::malloc(static_cast<size_t>(total));
    if (!p) outOfMemory();
    return p;
}

}  // namespace

int blockTotal(int n)
{
    if (n < 0) n = 0;
    if (n > kLargestBlockRequest) return -1;
    int g = granule(n);
    return ((n + 3) / g) * g + g;
}

int blockClassIndex(int total)
{
    if (total <= 64) return total / 4;
    if (total <= 256) return total / 16 + 16;
    if (total <= 1024) return total / 64 + 32;
    if (total <= kLargestPooled) return total / 256 + 48;
    return -1;
}

void* blockAlloc(int n)
{
    // A free block keeps its list link in its first word, so even an empty
    // request takes the smallest class that has room for it.
    if (n < 1) n = 1;
    int total = blockTotal(n);
    if (total < 0) outOfMemory();
    int index = blockClassIndex(total);
    FreeLists& fl = lists();
    char* block = nullptr;
    EnterCriticalSection(&fl.lock);
    if (fl.pooling && index >= 0) {
        if (fl.heads[index]) {
            block = static_cast<char*>(fl.heads[index]);
            std::memcpy(&fl.heads[index], block, sizeof(void*));
        } else {
            if (fl.chunkLeft < total) {
                // The rest of the old chunk is abandoned: chunks are never returned.
                fl.chunk = static_cast<char*>(std::malloc(kChunkSize));
                if (!fl.chunk) {
                    LeaveCriticalSection(&fl.lock);
                    outOfMemory();
                }
                fl.chunkLeft = kChunkSize;
                ++fl.stats.chunks;
            }
            block = fl.chunk;
            fl.chunk += total;
            fl.chunkLeft -= total;
        }
    } else {
        ++fl.stats.systemAllocations;
    }
    LeaveCriticalSection(&fl.lock);
    if (!block) block = static_cast<char*>(systemBlock(total));
    int32_t asked = n;
    std::memcpy(block, &asked, 4);
    return block + 4;
}

void blockFree(void* p)
{
    if (!p) return;
    char* block = static_cast<char*>(p) - 4;
    int32_t asked;
    std::memcpy(&asked, block, 4);
    int index = blockClassIndex(blockTotal(asked));
    FreeLists& fl = lists();
    EnterCriticalSection(&fl.lock);
    if (fl.pooling && index >= 0) {
        // The list link lives in the block's first word, which may be only
        // 4-byte aligned.
        std::memcpy(block, &fl.heads[index], sizeof(void*));
        fl.heads[index] = block;
        block = nullptr;
    } else {
        ++fl.stats.systemReleases;
    }
    LeaveCriticalSection(&fl.lock);
    if (block) std::free(block);
}

void enableBlockPooling()
{
    FreeLists& fl = lists();
    EnterCriticalSection(&fl.lock);
    if (!fl.pooling) {
        for (void*& head : fl.heads) head = nullptr;
        fl.pooling = true;
    }
    LeaveCriticalSection(&fl.lock);
}

BlockStats blockStats()
{
    FreeLists& fl = lists();
    EnterCriticalSection(&fl.lock);
    BlockStats s = fl.stats;
    LeaveCriticalSection(&fl.lock);
    return s;
}

}  // namespace corvane
