/*
 * Digests a password with three sums over its bytes, using a multiplier that grows each step, then
 * prints them.
 */
#include "server/config/PasswordDigest.h"

#include <cstdint>

namespace corvane {

void passwordDigest(LString& text)
{
    if (text.empty()) return;
    uint32_t a = 0, b = 13, c = 159, k = 17;
    const unsigned char* bytes = text.bytes();
    for (int i = 0; i < text.length(); ++i) {
        uint32_t x = bytes[i];
        a += x * k;
        b += x * x / 2 + 14;
        c += ((x * x * k) >> 1) + 3;
        k = 4 * k + 133;
    }
    LString digest;
    // No separator: the digest is the three decimal numbers run together.
    digest.appendFormat("%u%u%u", a, b, c);
    text = digest;
}

}  // namespace corvane
