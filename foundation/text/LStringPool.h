// LStringPool: the process-wide table of interned texts.
#pragma once

#include <cstdint>

namespace corvane {

// 32-bit sum of byte(i) * w(i mod 169), w being 1 and the 168 primes below
// 1000. Also hashes the reporter's once-only table.
uint32_t stringHash(const char* text);

class LStringPool {
public:
    // The pooled copy equal to text, made on first sight; lives until exit.
    static const char* intern(const char* text);
    static int size();
};

}  // namespace corvane
