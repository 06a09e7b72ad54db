#include "ModulePath.h"

#include <windows.h>

#include "CharClass.h"
#include "ErrorReporter.h"

namespace corvane {

namespace {
constexpr int kPathBuffer = 4000;
}

void moduleFileName(LString& destination)
{
    char buffer[kPathBuffer];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) {
        reportWindowsError("GetModuleFileName() failed");
        return;
    }
    destination.append(buffer, static_cast<int>(n));
}

void moduleDirectory(LString& destination, bool forListing)
{
    LString path;
    moduleFileName(path);
    // The last backslash outside a double-byte character ends the folder.
    int lastSlash = -1;
    for (int i = 0; i < path.length(); ++i) {
        if (isLeadByte(path.bytes()[i])) ++i;
        else if (path.charAt(i) == '\\') lastSlash = i;
    }
    if (lastSlash < 0) {
        destination.append(forListing ? ".\\" : ".");
        return;
    }
    destination.append(path.c_str(), forListing ? lastSlash + 1 : lastSlash);
    if (destination.endsWith(":")) destination.append(forListing ? ".\\" : ".");
}

bool enterModuleDirectory()
{
    LString folder;
    moduleDirectory(folder, true);
    if (!SetCurrentDirectoryA(folder.c_str())) {
        reportWindowsError("SetCurrentDirectory() failed");
        return false;
    }
    return true;
}

}  // namespace corvane
