/*
 * Finds the running program's file through GetModuleFileNameA and its folder through the path
 * helpers. It can also make that folder the current directory.
 */
#include "foundation/files/ModulePath.h"

#include <windows.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/files/LPathParts.h"

namespace corvane {

namespace {
constexpr int kPathBuffer = 4000;
}

void moduleFileName(LString& destination)
{
    char buffer[kPathBuffer];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A result equal to the buffer size means the name was cut short, so it is treated as a
    // failure.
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
    directory(path.c_str(), destination, forListing);
}

bool enterModuleDirectory()
{
    LString folder;
    // forListing keeps the trailing backslash, e.g. "C:\tools\" for "C:\tools\run.exe".
    moduleDirectory(folder, true);
    if (!SetCurrentDirectoryA(folder.c_str())) {
        reportWindowsError("SetCurrentDirectory() failed");
        return false;
    }
    return true;
}

}  // namespace corvane
