#include "server/app/ServerWindow.h"

#include <windows.h>

#include "foundation/core/LCriticalSection.h"

namespace corvane {

namespace {

// Uses are short (a posted task waits in slices, a list call is quick), so
// polling for their end costs little.
constexpr int kUsePollMs = 10;

// Never destroyed: threads may still look after the exit routine.
LCriticalSection& windowLock()
{
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

ServerWindow* gWindow = nullptr;
int gUses = 0;

}  // namespace

ServerWindowUse::ServerWindowUse()
{
    LLock hold(windowLock());
    window_ = gWindow;
    if (window_) ++gUses;
}

ServerWindowUse::~ServerWindowUse()
{
    if (!window_) return;
    LLock hold(windowLock());
    --gUses;
}

void registerServerWindow(ServerWindow* window)
{
    LLock hold(windowLock());
    gWindow = window;
}

void withdrawServerWindow()
{
    {
        LLock hold(windowLock());
        gWindow = nullptr;
    }
    for (;;) {
        {
            LLock hold(windowLock());
            if (gUses == 0) return;
        }
        Sleep(kUsePollMs);
    }
}

}  // namespace corvane
