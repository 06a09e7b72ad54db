/*
 * Builds the formatted, character and repeated writes on the virtual write, so a subclass that
 * implements write alone gets all of them.
 */
#include "foundation/streams/LStream.h"

#include <cstdio>

namespace corvane {

namespace {
constexpr int kFormatBufferSize = 10000;
}

int LStream::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = printV(format, args);
    va_end(args);
    return result;
}

int LStream::printV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    // vsnprintf cuts longer output at 9999 bytes and terminates it. On an encoding error nothing
    // is written.
    if (n < 0) buffer[0] = 0;
    return write(buffer, -1);
}

int LStream::writeByte(int c)
{
    char b = static_cast<char>(c);
    return write(&b, 1);
}

int LStream::writeChar(int code)
{
    if (code >= 256) {
        // A two-byte code goes out high byte first, the order LBufferedStream::getChar combines.
        char b[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        return write(b, 2);
    }
    return writeByte(code);
}

int LStream::writeFill(int c, int n)
{
    LString fill;
    fill.appendChars(c, n);
    return write(fill.data(), fill.length());
}

int LStream::writeRepeat(const char* text, int n)
{
    LString all;
    for (int i = 0; i < n; ++i) all.append(text);
    return write(all.data(), all.length());
}

}  // namespace corvane
