/*
 * Implements LString on blocks from the block allocator; after each call data_ is non-null and
 * holds a 0 at length_. Growing and shrinking go through reserve, which insert, appendChars,
 * reserveTail and assignFromWide call before they write. insert is the core that assign, append
 * and the character helpers route through. Searches and character steps consult isTrailByte or
 * isLeadByte so a double-byte character is not split. The line-ending converters build a fresh
 * string and move it in, and the free functions at the end work on plain 0-terminated text.
 */
#include "foundation/text/LString.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/core/BlockAllocator.h"
#include "foundation/text/CharClass.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr int kFormatBufferSize = 10000;
constexpr int kInitialRoom = 6;

int textLength(const char* src, int n)
{
    if (!src) return 0;
    return n < 0 ? static_cast<int>(std::strlen(src)) : n;
}

int foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

// Every constructor starts here, so even an empty string owns a block and c_str never returns
// null.
LString::LString() : data_(nullptr), capacity_(0), length_(0) { reserve(kInitialRoom, false); }

LString::LString(const char* text, int n) : LString() { assign(text, n); }

LString::LString(const LString& other) : LString() { assign(other.data_, other.length_); }

// The source gets a fresh small block rather than being left null, so it stays usable after the
// move.
LString::LString(LString&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_), wide_(other.wide_)
{
    other.data_ = nullptr;
    other.wide_ = nullptr;
    other.capacity_ = other.length_ = 0;
    other.reserve(kInitialRoom, false);
}

LString::~LString()
{
    blockFree(data_);
    blockFree(wide_);
}

LString& LString::operator=(const LString& other)
{
    if (this != &other) assign(other.data_, other.length_);
    return *this;
}

LString& LString::operator=(LString&& other) noexcept
{
    if (this != &other) {
        // Swapping hands the old block to the source, whose destructor frees it.
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        std::swap(length_, other.length_);
    }
    return *this;
}

LString& LString::operator=(const char* text)
{
    assign(text);
    return *this;
}

void LString::reserve(int request, bool keep)
{
    if (request >= kLargestBlockRequest) {
        // Nothing can hold it; the caller finds the room it has and stops.
        reportError("a string of %d bytes is too long", request);
        return;
    }
    // Example: length 10, request 20 gives need 21, and the block is kept when its capacity lies
    // in 21..42. With keep false the content is dropped even when the block stays.
    int need = (request > length_ ? request : length_) + 1;
    if (data_ && capacity_ >= need && capacity_ <= 2 * need) {
        if (!keep) {
            length_ = 0;
            data_[0] = 0;
        }
        return;
    }
    char* block = static_cast<char*>(blockAlloc(need));
    if (keep && data_) {
        std::memcpy(block, data_, static_cast<size_t>(length_));
    } else {
        length_ = 0;
    }
    blockFree(data_);
    data_ = block;
    capacity_ = blockUsable(need);
    data_[length_] = 0;
}

// pos outside 0..length_ means append; a negative n means the text runs up to its 0.
void LString::insert(int pos, const char* src, int n)
{
    if (!src) return;
    n = textLength(src, n);
    if (pos < 0 || pos > length_) pos = length_;
    // reserve below may replace the block and free the bytes src points into, so a source inside
    // this string is copied out first.
    if (src >= data_ && src < data_ + capacity_) {
        // Inserting a piece of ourselves: copy first, the block may move.
        LString copy(src, n);
        insert(pos, copy.data_, n);
        return;
    }
    reserve(length_ + n);
    std::memmove(data_ + pos + n, data_ + pos, static_cast<size_t>(length_ - pos));
    std::memcpy(data_ + pos, src, static_cast<size_t>(n));
    length_ += n;
    data_[length_] = 0;
}

void LString::assign(const char* src, int n)
{
    // Same hazard as in insert: setLength and insert would work on bytes they are about to
    // overwrite, so the piece is copied and moved in.
    if (src >= data_ && src < data_ + capacity_) {
        LString copy(src, n);
        *this = std::move(copy);
        return;
    }
    setLength(0);
    insert(0, src, n);
}

void LString::append(const char* src, int n) { insert(length_, src, n); }

void LString::appendLine(const char* src, int n)
{
    append(src, n);
    append("\r\n", 2);
}

void LString::appendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    appendFormatV(format, args);
    va_end(args);
}

void LString::appendFormatV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    // vsnprintf returns the length the full output would have had, which can exceed the buffer;
    // longer output is cut to 9999 bytes.
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0) return;
    if (n >= kFormatBufferSize) n = kFormatBufferSize - 1;  // cut, never overflow
    append(buffer, n);
}

void LString::appendChar(int c)
{
    char b = static_cast<char>(c);
    insert(length_, &b, 1);
}

void LString::appendChars(int c, int n)
{
    if (n <= 0) return;
    reserve(length_ + n);
    std::memset(data_ + length_, c, static_cast<size_t>(n));
    length_ += n;
    data_[length_] = 0;
}

void LString::appendWord(uint16_t w)
{
    // Low byte first: 0x1234 appends 0x34 then 0x12.
    char b[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
    append(b, 2);
}

void LString::appendMbChar(int code) { insertMbChar(length_, code); }

void LString::insertMbChar(int pos, int code)
{
    // Codes of 256 and up are written as two bytes, lead first: 0x82A0 inserts 0x82, 0x A0.
    if (code >= 256) {
        char b[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        insert(pos, b, 2);
    } else {
        char b = static_cast<char>(code);
        insert(pos, &b, 1);
    }
}

void LString::overwrite(int pos, const char* src, int n)
{
    if (!src) return;
    n = textLength(src, n);
    if (pos < 0 || pos > length_) pos = length_;
    // When the new bytes run past the end, the string is cut at pos and the rest appended; src is
    // copied first because it may lie in the part being cut.
    if (pos + n > length_) {
        LString copy(src, n);
        setLength(pos);
        append(copy.data_, n);
        return;
    }
    std::memmove(data_ + pos, src, static_cast<size_t>(n));
}

// Returns how many bytes were removed: 0 when pos is outside the text, and the rest of the text
// when n is negative or too large.
int LString::erase(int pos, int n)
{
    if (pos < 0 || pos >= length_) return 0;
    int rest = length_ - pos;
    if (n < 0 || n > rest) n = rest;
    std::memmove(data_ + pos, data_ + pos + n, static_cast<size_t>(rest - n));
    length_ -= n;
    data_[length_] = 0;
    return n;
}

// Only shrinks; a larger n is clamped to the current length.
void LString::setLength(int n)
{
    if (n < 0) n = 0;
    if (n > length_) n = length_;
    length_ = n;
    data_[length_] = 0;
}

char* LString::reserveTail(int n)
{
    // The check is written as n >= limit - length_ so that length_ + n cannot overflow.
    if (n > 0 && n >= kLargestBlockRequest - length_) reportError("a string of %d + %d bytes is too long", length_, n);
    else reserve(length_ + (n > 0 ? n : 0));
    return data_ + length_;
}

void LString::commitTail(int n)
{
    if (n <= 0) return;
    // Clamped so the terminator still fits in the block even if the caller claims more than
    // reserveTail gave.
    if (length_ + n > capacity_ - 1) n = capacity_ - 1 - length_;
    length_ += n;
    data_[length_] = 0;
}

int LString::charAt(int i) const
{
    if (i < 0 || i >= length_) return -1;
    return static_cast<unsigned char>(data_[i]);
}

void LString::setCharAt(int i, int c)
{
    if (i >= 0 && i < length_) data_[i] = static_cast<char>(c);
}

int LString::find(int c, int from) const
{
    if (from < 0) from = 0;
    for (int i = from; i < length_; ++i)
        if (static_cast<unsigned char>(data_[i]) == static_cast<unsigned char>(c)) return i;
    return -1;
}

int LString::rfind(int c, int before) const
{
    if (before < 0 || before > length_) before = length_;
    for (int i = before - 1; i >= 0; --i)
        if (static_cast<unsigned char>(data_[i]) == static_cast<unsigned char>(c)) return i;
    return -1;
}

int LString::findInRange(int lo, int hi, int from) const
{
    if (from < 0) from = 0;
    for (int i = from; i < length_; ++i) {
        int b = static_cast<unsigned char>(data_[i]);
        if (b >= lo && b <= hi) return i;
    }
    return -1;
}

int LString::findText(const char* text, int from) const
{
    int n = textLength(text, -1);
    if (from < 0) from = 0;
    for (int i = from; i + n <= length_; ++i) {
        // A match that would begin on the trail byte of a double-byte character is skipped.
        if (std::memcmp(data_ + i, text, static_cast<size_t>(n)) == 0 && !isTrailByte(i)) return i;
    }
    return -1;
}

int LString::replaceAll(const char* a, const char* b)
{
    int na = textLength(a, -1);
    int nb = textLength(b, -1);
    if (na == 0) return 0;
    int replaced = 0;
    // The search resumes after the inserted text, so a replacement that contains a is not scanned
    // again: replacing "a" by "aa" in "aa" gives "aaaa" and returns 2.
    for (int at = findText(a, 0); at >= 0; at = findText(a, at + nb)) {
        erase(at, na);
        insert(at, b, nb);
        ++replaced;
    }
    return replaced;
}

int LString::count(int c, int pos, int n) const
{
    if (pos < 0) pos = 0;
    int end = (n < 0 || pos + n > length_) ? length_ : pos + n;
    int found = 0;
    for (int i = pos; i < end; ++i)
        if (static_cast<unsigned char>(data_[i]) == static_cast<unsigned char>(c)) ++found;
    return found;
}

int LString::compare(const LString& other, int flags) const
{
    // The no-case branch returns the raw difference of the folded bytes, while the other branch
    // reduces its result to -1, 0 or 1.
    if (flags & kNoCase) {
        int n = length_ < other.length_ ? length_ : other.length_;
        for (int i = 0; i < n; ++i) {
            int d = foldAscii(bytes()[i]) - foldAscii(other.bytes()[i]);
            if (d) return d;
        }
        return length_ - other.length_;
    }
    int n = length_ < other.length_ ? length_ : other.length_;
    int d = std::memcmp(data_, other.data_, static_cast<size_t>(n));
    if (d == 0) d = length_ - other.length_;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int LString::compare(const char* other, int flags) const
{
    LString o(other ? other : "");
    return compare(o, flags);
}

bool LString::startsWith(const char* prefix) const { return hasPrefix(data_, prefix); }
bool LString::startsWithNoCase(const char* prefix) const { return hasPrefixNoCase(data_, prefix); }

bool LString::endsWith(const char* suffix) const
{
    int n = textLength(suffix, -1);
    return n <= length_ && std::memcmp(data_ + length_ - n, suffix, static_cast<size_t>(n)) == 0;
}

// strchr also matches the terminator of set, so the data_[n - 1] test stops trimming at an
// embedded 0 byte.
void LString::trimRight(const char* set)
{
    int n = length_;
    while (n > 0 && std::strchr(set, data_[n - 1]) && data_[n - 1]) --n;
    setLength(n);
}

void LString::trimLeft(const char* set)
{
    int n = 0;
    while (n < length_ && data_[n] && std::strchr(set, data_[n])) ++n;
    erase(0, n);
}

void LString::stripTrailing(int c, int window)
{
    // Only the last window bytes are examined: length 10 with window 3 stops at 7.
    int stop = (window > 0 && window < length_) ? length_ - window : 0;
    int n = length_;
    while (n > stop && static_cast<unsigned char>(data_[n - 1]) == static_cast<unsigned char>(c)) --n;
    setLength(n);
}

// Returns the number of bytes removed, 2 for a double-byte character.
int LString::removeLastChar()
{
    if (length_ == 0) return 0;
    int n = isTrailByte(length_ - 1) ? 2 : 1;
    setLength(length_ - n);
    return n;
}

int LString::lastChar() const
{
    if (length_ == 0) return -1;
    if (isTrailByte(length_ - 1)) return bytes()[length_ - 2] * 256 + bytes()[length_ - 1];
    return bytes()[length_ - 1];
}

// Counts the unbroken run of lead-range bytes before i: one such byte means i is its trail, two
// mean they formed a pair and i starts a new character.
bool LString::isTrailByte(int i) const
{
    if (i <= 0 || i >= length_) return false;
    int leads = 0;
    for (int j = i - 1; j >= 0 && isLeadByte(bytes()[j]); --j) ++leads;
    return (leads & 1) != 0;
}

int LString::appendUntil(int c, const char* src)
{
    if (!src) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    int i = 0;
    // Double-byte characters are stepped over whole, so a trail byte equal to c does not end the
    // copy. A lead byte just before the 0 counts as one byte. Returns how many bytes were taken.
    while (s[i] && s[i] != static_cast<unsigned char>(c)) {
        i += (isLeadByte(s[i]) && s[i + 1]) ? 2 : 1;
    }
    append(src, i);
    return i;
}

// Skips leading bytes of set, appends the run up to the next byte of set, and returns the offset
// just past that run, so the caller can continue from src + result.
int LString::takeToken(const char* set, const char* src)
{
    if (!src) return 0;
    int i = 0;
    while (src[i] && std::strchr(set, src[i])) ++i;
    int start = i;
    while (src[i] && !std::strchr(set, src[i])) ++i;
    append(src + start, i - start);
    return i;
}

void LString::crToCrlf()
{
    LString out;
    for (int i = 0; i < length_; ++i) {
        out.appendChar(data_[i]);
        if (data_[i] == '\r' && (i + 1 >= length_ || data_[i + 1] != '\n')) out.appendChar('\n');
    }
    *this = std::move(out);
}

void LString::crToLf()
{
    for (int i = 0; i < length_; ++i)
        if (data_[i] == '\r' && (i + 1 >= length_ || data_[i + 1] != '\n')) data_[i] = '\n';
}

void LString::lfToCrlf()
{
    LString out;
    for (int i = 0; i < length_; ++i) {
        if (data_[i] == '\n' && (i == 0 || data_[i - 1] != '\r')) out.appendChar('\r');
        out.appendChar(data_[i]);
    }
    *this = std::move(out);
}

void LString::crlfToLf()
{
    LString out;
    for (int i = 0; i < length_; ++i) {
        if (data_[i] == '\r' && i + 1 < length_ && data_[i + 1] == '\n') continue;
        out.appendChar(data_[i]);
    }
    *this = std::move(out);
}

void LString::groupThousands()
{
    // Digits are grouped from the right, so positions still to the left stay valid: "1234567"
    // becomes "1234,567", then "1,234,567". A leading sign is not counted as a digit, so "-123" is
    // left unchanged.
    int first = (length_ > 0 && (data_[0] == '-' || data_[0] == '+')) ? 1 : 0;
    for (int pos = length_ - 3; pos > first; pos -= 3) insert(pos, ",", 1);
}

int LString::toInt(int base) const
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(data_, &end, base);
    // The whole text must be consumed: "12x" fails with kIntFailure, as does a value out of range
    // for long.
    if (end != data_ + length_ || errno == ERANGE) return kIntFailure;
    return static_cast<int>(v);
}

unsigned LString::toUInt(int base) const
{
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(data_, &end, base);
    if (end != data_ + length_ || errno == ERANGE) return kUIntFailure;
    return static_cast<unsigned>(v);
}

int LString::toIntChecked(int base) const
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(data_, &end, base);
    if (end != data_ + length_ || errno == ERANGE) {
        reportError("Cannot interpret as number : %s", data_);
        return kIntFailure;
    }
    return static_cast<int>(v);
}

char* LString::detach() const
{
    char* copy = static_cast<char*>(blockAlloc(length_ + 1));
    std::memcpy(copy, data_, static_cast<size_t>(length_) + 1);
    return copy;
}

const wchar_t* LString::toWide()
{
    // Passing length_ + 1 converts the terminator too, so the wide result comes back 0-terminated.
    int n = MultiByteToWideChar(CP_ACP, 0, data_, length_ + 1, nullptr, 0);
    if (n <= 0) {
        reportWindowsError("MultiByteToWideChar() failed (A)");
        n = 1;
    }
    blockFree(wide_);
    wide_ = static_cast<wchar_t*>(blockAlloc(n * static_cast<int>(sizeof(wchar_t))));
    wide_[0] = 0;
    // On failure the caller still gets a valid empty wide string.
    if (MultiByteToWideChar(CP_ACP, 0, data_, length_ + 1, wide_, n) <= 0) {
        reportWindowsError("MultiByteToWideChar() failed (B)");
        wide_[0] = 0;
    }
    return wide_;
}

void LString::assignFromWide(const wchar_t* w)
{
    if (!w) w = L"";
    // With -1 the count includes the terminator, which is why the length below is got - 1.
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        reportWindowsError("WideCharToMultiByte() failed (A)");
        setLength(0);
        return;
    }
    reserve(n, false);
    int got = WideCharToMultiByte(CP_ACP, 0, w, -1, data_, capacity_, nullptr, nullptr);
    if (got <= 0) {
        reportWindowsError("WideCharToMultiByte() failed (B)");
        got = 1;
        data_[0] = 0;
    }
    length_ = got - 1;  // the terminator is not part of the length
    data_[length_] = 0;
}

char* duplicateText(const char* text)
{
    LString s(text ? text : "");
    return s.detach();
}

int lastByte(const char* text)
{
    if (!text || !*text) return -1;
    return static_cast<unsigned char>(text[std::strlen(text) - 1]);
}

bool hasPrefix(const char* text, const char* prefix)
{
    if (!text || !prefix) return false;
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool hasPrefixNoCase(const char* text, const char* prefix)
{
    if (!text || !prefix) return false;
    for (; *prefix; ++prefix, ++text) {
        if (!*text) return false;
        if (foldAscii(static_cast<unsigned char>(*text)) != foldAscii(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

// Reads exactly n bytes: "1B" with n 2 gives 27, and any non-hex byte gives -1.
int parseHex(const char* text, int n)
{
    if (!text) return -1;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return -1;
        value = value * 16 + d;
    }
    return value;
}

int charCodeAt(const char* text, int pos)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // A lead byte followed by the terminator is returned on its own.
    if (isLeadByte(s[pos]) && s[pos + 1]) return s[pos] * 256 + s[pos + 1];
    return s[pos];
}

}  // namespace corvane
