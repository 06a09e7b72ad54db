// ServiceHandle: sole owner of a service control manager handle (of the
// manager itself or of one service); closed when the owner goes.
#pragma once

#include <windows.h>

namespace corvane {

class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle = nullptr) : handle_(handle) {}
    ~ServiceHandle() { close(); }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

    bool valid() const { return handle_ != nullptr; }
    SC_HANDLE get() const { return handle_; }
    void close()
    {
        if (handle_) CloseServiceHandle(handle_);
        handle_ = nullptr;
    }

private:
    SC_HANDLE handle_;
};

}  // namespace corvane
