#include "foundation/network/LWinsockUser.h"

#include <winsock2.h>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kStartupFailed = "Unable to initialize Winsock system";

LCriticalSection& winsockLock()
{
    static LCriticalSection* lock = new LCriticalSection;  // lives as long as the process
    return *lock;
}

int gUsers = 0;
bool gStarted = false;

}  // namespace

LWinsockUser::LWinsockUser()
{
    LLock lock(winsockLock());
    // A failed start still counts as a use, so that start and clean-up stay
    // paired; the next first user tries again.
    if (gUsers++ == 0) {
        WSADATA data;
        int code = WSAStartup(MAKEWORD(1, 1), &data);
        gStarted = code == 0;
        if (!gStarted) {
            WSASetLastError(code);
            reportWinSockError(kStartupFailed);
        }
    }
}

LWinsockUser::~LWinsockUser()
{
    LLock lock(winsockLock());
    if (--gUsers == 0 && gStarted) {
        WSACleanup();
        gStarted = false;
    }
}

int winsockUserCount()
{
    LLock lock(winsockLock());
    return gUsers;
}

}  // namespace corvane
