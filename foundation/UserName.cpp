#include "UserName.h"

#include <windows.h>

#include "ErrorReporter.h"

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
