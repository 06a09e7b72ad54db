// LBufferedStream: byte- and character-wise text reading (with one character
// of push-back) and buffered writing over another stream.
#pragma once

#include "foundation/streams/LStream.h"

namespace corvane {

class LBufferedStream : public LObject {
public:
    enum Flags {
        kKeepWrites = 4,  // hold written data until flush or close
        kPendingOutput = 16,
        kEndOfInput = 32,
    };
    static constexpr int kCrLf = 0x0D0A;

    explicit LBufferedStream(LStream* inner, int flags = 0) : inner_(inner), flags_(flags) {}
    ~LBufferedStream() override { flush(); }
    LBufferedStream(const LBufferedStream&) = delete;
    LBufferedStream& operator=(const LBufferedStream&) = delete;

    int write(const void* bytes, int count = -1);
    int getc();
    int peekc();
    int getChar();
    void ungetc(int c);
    void skipLine();
    void skipSet(const char* set, LString* collect = nullptr);
    void readUntil(const char* set, LString* collect);
    int readToken(LString& destination, const char* set);
    int getLine(LString& destination);
    void readAll(LString& destination);
    // Moves what has been read from the inner stream but not yet taken to
    // the end of destination, without reading more: a reader that stops
    // after a line hands the rest on to whoever reads next.
    void takeBuffered(LString& destination);

    long seek(long position);
    long tell();
    void flush();
    bool isOpen();
    void close();
    HANDLE readableEvent();
    HANDLE writableEvent();
    void setTimeout(int milliseconds);
    int getTimeout();

    bool atEnd() const { return (flags_ & kEndOfInput) != 0; }
    // Written bytes the inner stream has not taken yet.
    int pendingOutput() const { return (flags_ & kPendingOutput) ? out_.length() : 0; }
    // Lines written out so far, counting from 1.
    int lineNumber() const { return lines_; }
    void setReadChunk(int bytes) { readChunk_ = bytes > 0 ? bytes : 1; }
    LStream* inner() const { return inner_; }

private:
    bool fill();

    LStream* inner_;  // borrowed
    int flags_;
    int readChunk_ = 1000;
    LString in_;
    int inPos_ = 0;
    LString out_;
    int lines_ = 1;
};

}  // namespace corvane
