/*
 * Interns 0-terminated texts in one process-wide hash table guarded by a critical section, so
 * equal texts map to a single malloc'd copy whose address stays valid until exit. intern hashes
 * the text, picks one of 100 chains, compares entries with strcmp and prepends a new entry when
 * none matches. A null text is interned as the empty text.
 */
#include "foundation/text/LStringPool.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

constexpr int kWeightCount = 169;
constexpr int kBucketCount = 100;

struct Weights {
    uint32_t w[kWeightCount];
    // Fills w at compile time with 1 followed by the primes below 1000 in ascending order.
    constexpr Weights() : w()
    {
        w[0] = 1;
        int n = 1;
        for (uint32_t c = 2; c < 1000; ++c) {
            bool prime = true;
            for (uint32_t d = 2; d * d <= c; ++d)
                if (c % d == 0) prime = false;
            if (prime) w[n++] = c;
        }
    }
};

constexpr Weights kWeights;
static_assert(kWeights.w[168] == 997, "168 primes below 1000");

struct Entry {
    Entry* next;
    const char* key;
    const char* value;  // the same pooled copy as key
};

struct Pool {
    CRITICAL_SECTION lock;
    Entry* buckets[kBucketCount] = {};
    int size = 0;
    Pool() { InitializeCriticalSection(&lock); }
    ~Pool()
    {
        for (Entry*& head : buckets) {
            while (head) {
                Entry* e = head;
                head = e->next;
                std::free(const_cast<char*>(e->key));
                delete e;
            }
        }
        DeleteCriticalSection(&lock);
    }
};

Pool& pool()
{
    static Pool instance;  // created on first use, freed with its copies at exit
    return instance;
}

}  // namespace

// Each byte is multiplied by the weight for its position modulo 169, so the 170th byte uses weight
// 1 again. Example: "ab" gives 97 × 1 + 98 × 2 = 293, which selects bucket 93.
uint32_t stringHash(const char* text)
{
    uint32_t h = 0;
    if (!text) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; s[i]; ++i) h += s[i] * kWeights.w[i % kWeightCount];
    return h;
}

const char* LStringPool::intern(const char* text)
{
    if (!text) text = "";
    Pool& p = pool();
    // The lock covers both the lookup and the insertion, so two threads interning the same new
    // text still get one copy.
    EnterCriticalSection(&p.lock);
    Entry*& head = p.buckets[stringHash(text) % kBucketCount];
    for (Entry* e = head; e; e = e->next) {
        if (std::strcmp(e->key, text) == 0) {
            LeaveCriticalSection(&p.lock);
            return e->value;
        }
    }
    // The length includes the terminator, so the copy is 0-terminated.
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    std::memcpy(copy, text, n);
    head = new Entry{head, copy, copy};
    ++p.size;
    LeaveCriticalSection(&p.lock);
    return copy;
}

int LStringPool::size()
{
    Pool& p = pool();
    EnterCriticalSection(&p.lock);
    int n = p.size;
    LeaveCriticalSection(&p.lock);
    return n;
}

}  // namespace corvane
