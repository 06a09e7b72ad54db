/*
 * Asks GetVersionExA once, keeps the answer in a function-local static, and falls back to the
 * struct defaults (NT, major version 6) when the call fails.
 */
#include "foundation/core/WindowsPlatform.h"

#include <windows.h>

namespace corvane {

namespace {

WindowsPlatform query()
{
    WindowsPlatform platform;
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    // Returning the untouched defaults makes an unknown system count as NT.
    if (!GetVersionExA(&info)) return platform;
    platform.windows9x = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    platform.majorVersion = static_cast<int>(info.dwMajorVersion);
    return platform;
}

}  // namespace

const WindowsPlatform& WindowsPlatform::current()
{
    static const WindowsPlatform platform = query();
    return platform;
}

}  // namespace corvane
