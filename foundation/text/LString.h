// LString: the growable byte string behind every text of the library.
//
// Text is Shift-JIS bytes; every operation that steps through characters
// treats a lead byte and its trail byte as one character. The capacity is
// always the usable size of an allocator block and follows a fixed rule
// (grow to fit, shrink when more than twice what is needed), so memory use
// stays proportional to content on long-lived connection buffers.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace corvane {

class LString {
public:
    LString();
    LString(const char* text, int n = -1);
    LString(const LString& other);
    LString(LString&& other) noexcept;
    ~LString();
    LString& operator=(const LString& other);
    LString& operator=(LString&& other) noexcept;
    LString& operator=(const char* text);

    const char* c_str() const { return data_; }
    char* data() { return data_; }
    const char* data() const { return data_; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data_); }

    // need = max(request, length) + 1. Keeps the block when its capacity lies
    // between need and 2 * need; otherwise takes a block of exactly the usable
    // size for need (copying the content only when keep is true).
    void reserve(int request, bool keep = true);

    void insert(int pos, const char* src, int n = -1);
    void assign(const char* src, int n = -1);
    void append(const char* src, int n = -1);
    void append(const LString& s) { append(s.data_, s.length_); }
    void appendLine(const char* src, int n = -1);
    void appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendFormatV(const char* format, va_list args);
    void appendChar(int c);
    void appendChars(int c, int n);
    void appendWord(uint16_t w);
    void appendMbChar(int code);
    void insertMbChar(int pos, int code);
    void overwrite(int pos, const char* src, int n = -1);
    int erase(int pos, int n = -1);
    void setLength(int n);
    void clear() { setLength(0); }
    // For readers that fill the string directly: room for n more bytes after
    // the end, then commitTail with what was really written there.
    char* reserveTail(int n);
    void commitTail(int n);

    int charAt(int i) const;
    void setCharAt(int i, int c);
    int find(int c, int from = 0) const;
    int rfind(int c, int before = -1) const;
    // First byte in [lo, hi] at or after from.
    int findInRange(int lo, int hi, int from = 0) const;
    int findText(const char* text, int from = 0) const;
    int replaceAll(const char* a, const char* b);
    int count(int c, int pos = 0, int n = -1) const;

    enum { kNoCase = 256 };
    int compare(const LString& other, int flags = 0) const;
    int compare(const char* other, int flags = 0) const;
    bool operator==(const LString& o) const { return compare(o) == 0; }
    bool operator==(const char* o) const { return compare(o) == 0; }
    bool startsWith(const char* prefix) const;
    bool startsWithNoCase(const char* prefix) const;
    bool endsWith(const char* suffix) const;

    void trimRight(const char* set);
    void trimLeft(const char* set);
    void stripTrailing(int c, int window = 0);
    int removeLastChar();
    int lastChar() const;
    bool isTrailByte(int i) const;

    int appendUntil(int c, const char* src);
    int takeToken(const char* set, const char* src);

    void crToCrlf();
    void crToLf();
    void lfToCrlf();
    void crlfToLf();
    void groupThousands();

    static constexpr int kIntFailure = 2147483647;
    static constexpr unsigned kUIntFailure = 4294967295u;
    int toInt(int base = 10) const;
    unsigned toUInt(int base = 10) const;
    int toIntChecked(int base = 10) const;

    // A new 0-terminated copy from the block allocator (free with blockFree).
    char* detach() const;
    // Conversion through the ANSI code page; the wide buffer belongs to the
    // string and is replaced by the next call.
    const wchar_t* toWide();
    void assignFromWide(const wchar_t* w);

private:
    char* data_;
    int32_t capacity_;
    int32_t length_;
    wchar_t* wide_ = nullptr;
};

// Free functions on 0-terminated text.
char* duplicateText(const char* text);
int lastByte(const char* text);
bool hasPrefix(const char* text, const char* prefix);
bool hasPrefixNoCase(const char* text, const char* prefix);
// Up to n hex digits; -1 at the first byte that is not one.
int parseHex(const char* text, int n);
// lead * 256 + trail at a double-byte character, else the byte.
int charCodeAt(const char* text, int pos);

}  // namespace corvane
