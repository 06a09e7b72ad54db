// LHandle: sole owner of a kernel handle; closed when the owner goes.
#pragma once

#include <windows.h>

#include "foundation/core/LOwner.h"

namespace corvane {

struct KernelHandleTraits {
    using Value = HANDLE;
    static Value none() { return nullptr; }
    // Null and INVALID_HANDLE_VALUE both mean "no handle": Windows uses
    // either, depending on the call.
    static bool valid(Value handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    // CloseHandle; a failure is reported with failureText unless it is null.
    static bool close(Value handle, const char* failureText);
};

using LHandle = LOwner<KernelHandleTraits>;

}  // namespace corvane
