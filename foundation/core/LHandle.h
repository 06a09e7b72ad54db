// LHandle: sole owner of a kernel handle; closed when the owner goes.
#pragma once

#include <windows.h>

namespace corvane {

class LHandle {
public:
    LHandle() = default;
    explicit LHandle(HANDLE h) : handle_(h) {}
    ~LHandle() { close(); }
    LHandle(const LHandle&) = delete;
    LHandle& operator=(const LHandle&) = delete;
    LHandle(LHandle&& other) noexcept : handle_(other.detach()) {}
    LHandle& operator=(LHandle&& other) noexcept
    {
        if (this != &other) attach(other.detach());
        return *this;
    }

    // Null and INVALID_HANDLE_VALUE both mean "no handle": Windows uses
    // either, depending on the call.
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    operator HANDLE() const { return handle_; }

    void attach(HANDLE h)
    {
        close();
        handle_ = h;
    }
    HANDLE detach()
    {
        HANDLE h = handle_;
        handle_ = nullptr;
        return h;
    }
    void close()
    {
        if (valid()) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace corvane
