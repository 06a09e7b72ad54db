/*
 * Appends the account name of the process to an LString through GetUserNameA; on failure it
 * reports the Windows error and leaves the destination unchanged.
 */
#include "foundation/processes/UserName.h"

#include <windows.h>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {
constexpr DWORD kNameBuffer = 10000;
}

void userName(LString& destination)
{
    char buffer[kNameBuffer];
    DWORD size = kNameBuffer;
    if (!GetUserNameA(buffer, &size)) {
        reportWindowsError("GetUserName() failed");
        return;
    }
    destination.append(buffer);
}

}  // namespace corvane
