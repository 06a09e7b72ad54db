// LStream: the byte stream that files, pipes, sockets, serial ports, the log
// file and the output channels all are.
//
// Reads append to the caller's LString and never clear it; a write count of
// -1 means "up to the terminating 0".
#pragma once

#include <windows.h>

#include "foundation/core/LObject.h"
#include "foundation/text/LString.h"

namespace corvane {

class LStream : public LObject {
public:
    // maximum < 0: the class's default amount. Returns the bytes appended.
    virtual int read(LString& destination, int maximum = -1)
    {
        (void)destination;
        (void)maximum;
        return 0;
    }
    virtual int write(const void* bytes, int count = -1)
    {
        (void)bytes;
        (void)count;
        return 0;
    }
    // position < 0: the end. Returns the new position or -1.
    virtual long seek(long position)
    {
        (void)position;
        return 0;
    }
    virtual long tell() { return 0; }
    virtual void flush() {}
    virtual bool isOpen() { return false; }
    virtual void close() {}
    virtual HANDLE readableEvent() { return nullptr; }
    virtual HANDLE writableEvent() { return nullptr; }
    virtual void setTimeout(int milliseconds) { (void)milliseconds; }
    // -1: wait for ever.
    virtual int getTimeout() { return -1; }
    virtual void reservedOperation(void* argument) { (void)argument; }
    virtual void attach(LStream* stream) { (void)stream; }

    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int printV(const char* format, va_list args);
    int writeByte(int c);
    int writeChar(int code);
    int writeFill(int c, int n);
    int writeRepeat(const char* text, int n);
    int write(const LString& text) { return write(text.data(), text.length()); }
};

}  // namespace corvane
