/*
 * Closes a kernel handle for LHandle owners, reporting a failed close with the owner's failure
 * text when it has one.
 */
#include "foundation/core/LHandle.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

bool KernelHandleTraits::close(Value handle, const char* failureText)
{
    if (CloseHandle(handle)) return true;
    if (failureText) reportWindowsError("%s", failureText);
    return false;
}

}  // namespace corvane
