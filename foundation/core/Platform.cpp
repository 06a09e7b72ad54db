/*
 * Answers the Windows-family questions through a query that tests can swap. Each call zeroes an
 * OSVERSIONINFOA record, sets its size field and asks the current query, which is GetVersionExA
 * unless a test has set another.
 */
#include "foundation/core/Platform.h"

#include <atomic>

namespace corvane {

namespace {

bool askWindows(OSVERSIONINFOA& info) { return GetVersionExA(&info) != FALSE; }

std::atomic<VersionQuery> gQuery{&askWindows};

// The query's answer, or false with a zeroed record.
bool queryVersion(OSVERSIONINFOA& info)
{
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    VersionQuery query = gQuery;
    return query(info);
}

}  // namespace

void setVersionQuery(VersionQuery query) { gQuery = query ? query : &askWindows; }

bool isWin9x()
{
    OSVERSIONINFOA info;
    // A failed query counts as not 9x, so isNT then answers true.
    return queryVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool isNT() { return !isWin9x(); }

bool isWin2000OrLater()
{
    OSVERSIONINFOA info;
    // A failed query leaves the record zeroed, so the major version reads 0 and the answer is
    // false.
    queryVersion(info);
    return info.dwMajorVersion >= 5;
}

}  // namespace corvane
