// LHandleStream: a stream over a Windows file-like handle, and LFile, the
// disk file. Both own their handle: close() and the destructor release it.
#pragma once

#include <windows.h>

#include "foundation/core/LHandle.h"
#include "foundation/streams/LStream.h"

namespace corvane {

// Reads up to maximum bytes from handle onto the end of destination and
// returns how many came; -1 when ReadFile failed (GetLastError tells why).
int readHandleInto(HANDLE handle, LString& destination, int maximum);

class LHandleStream : public LStream {
public:
    LHandleStream() = default;
    explicit LHandleStream(HANDLE handle) { handle_.attach(handle); }
    ~LHandleStream() override { close(); }
    LHandleStream(const LHandleStream&) = delete;
    LHandleStream& operator=(const LHandleStream&) = delete;

    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    long seek(long position) override;
    long tell() override;
    void flush() override;
    bool isOpen() override { return handle_.valid(); }
    void close() override;
    // Stored and returned only; the handle's I/O does not time out.
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }
    using LStream::write;

    // INVALID_HANDLE_VALUE when closed.
    HANDLE handle() const { return handle_.valid() ? handle_.get() : INVALID_HANDLE_VALUE; }
    // Takes ownership of handle (closing the current one).
    void wrap(HANDLE handle);

protected:
    LHandle handle_{nullptr, "CloseHandle()"};
    int timeout_ = 0;
};

class LFile : public LHandleStream {
public:
    LFile() = default;
    // mode 'r' read, 'w' write (create anew), 'a' append.
    LFile(const char* name, char mode, bool report = true);
    ~LFile() override;

    bool open(const char* name, char mode, bool report = true);
    const LString& name() const { return name_; }

private:
    LString name_;
    DWORD access_ = GENERIC_WRITE;
    DWORD share_ = FILE_SHARE_READ;
    DWORD disposition_ = CREATE_ALWAYS;
    DWORD attributes_ = FILE_ATTRIBUTE_NORMAL;
    bool report_ = true;
};

}  // namespace corvane
