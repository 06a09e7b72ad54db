/*
 * Holds a 64-bit byte count behind its own lock and converts it to and from text in binary units.
 * parseSize reads digits and an optional unit letter, then multiplies by 1024 once per unit.
 * formatSize divides by 1024 while the value divides exactly, then groups thousands and adds the
 * unit letter.
 */
#include "foundation/time/LByteSize.h"

namespace corvane {

namespace {
constexpr int kUnitBits = 10;
constexpr uint32_t kUnitMask = (1u << kUnitBits) - 1;
constexpr int kMaxDigits = 9;
constexpr int kUnitCount = 4;  // bytes, K, M, G
constexpr uint32_t kLargestHigh = 0x3FFFFF;
constexpr const char* kUnitLetters = " KMGXXXXX";
}  // namespace

uint64_t LByteSize::value() const
{
    LLock lock(lock_);
    return bytes_;
}

void LByteSize::set(uint64_t bytes)
{
    LLock lock(lock_);
    bytes_ = bytes;
}

void LByteSize::add(const LByteSize& other)
{
    // Read the other first: never hold both locks.
    add(other.value());
}

void LByteSize::add(uint64_t bytes)
{
    LLock lock(lock_);
    bytes_ += bytes;
}

// Each value is read under its own lock in turn, so the comparison may use a value that another
// thread has since changed.
bool LByteSize::greater(const LByteSize& other) const
{
    uint64_t theirs = other.value();
    return value() > theirs;
}

bool LByteSize::equals(const LByteSize& other) const
{
    uint64_t theirs = other.value();
    return value() == theirs;
}

bool LByteSize::equalsSmall(uint32_t bytes) const { return value() == bytes; }

int parseSize(const char* text, LByteSize& size)
{
    if (!text) return 1;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    LString digits;
    int i = 0;
    for (; s[i]; ++i) {
        if (s[i] == ',' || s[i] == ' ') continue;
        if (s[i] < '0' || s[i] > '9') break;
        if (s[i] == '0' && digits.empty()) continue;
        digits.appendChar(s[i]);
    }
    int unit = 0;
    if (s[i]) {
        // ORing with 0x20 folds upper case to lower, so K and k both select unit 1.
        switch (s[i] | 0x20) {
        case 'k': unit = 1; break;
        case 'm': unit = 2; break;
        case 'g': unit = 3; break;
        default: return 1;
        }
        // The unit letter must end the text or be followed by a space, so "2KB" is refused.
        if (s[i + 1] && s[i + 1] != ' ') return 1;
    }
    // Thousands of a unit count as one of the next: 1000K is taken as 1M.
    while (digits.length() > kMaxDigits) {
        // "1234567890" has ten digits: dropping three leaves 1234567 with unit K, and the dropped
        // digits are lost.
        digits.setLength(digits.length() - 3);
        ++unit;
    }
    if (unit >= kUnitCount) return 1;
    uint64_t value = 0;
    for (int k = 0; k < digits.length(); ++k) value = value * 10 + static_cast<uint64_t>(digits.c_str()[k] - '0');
    for (int k = 0; k < unit; ++k) {
        // A high word of at most 0x3FFFFF keeps the value below 2^54, so a shift by 10 still fits
        // in 64 bits.
        if ((value >> 32) > kLargestHigh) {
            size.set(0);
            return 1;
        }
        value <<= kUnitBits;
    }
    size.set(value);
    return 0;
}

void formatSize(const LByteSize& size, LString& destination)
{
    uint64_t value = size.value();
    if (value == 0) {
        destination.append("0");
        return;
    }
    int unit = 0;
    // 1536 has low bits 512 and fits in 32 bits, so it stays in bytes; 2048 shifts once, to 2 with
    // unit K.
    while ((value & kUnitMask) == 0 || (value >> 32) != 0) {
        value >>= kUnitBits;
        ++unit;
    }
    LString number;
    number.appendFormat("%lu", static_cast<unsigned long>(value));
    number.groupThousands();
    destination.append(number);
    if (unit >= 1) destination.appendChar(kUnitLetters[unit]);
}

}  // namespace corvane
