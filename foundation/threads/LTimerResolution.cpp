#include "foundation/threads/LTimerResolution.h"

#include <windows.h>
#include <mmsystem.h>

namespace corvane {

// A refusal is not reported: the program works as before, only coarser.
LTimerResolution::LTimerResolution() : active_(timeBeginPeriod(kFinestTick) == TIMERR_NOERROR) {}

// Only a granted request may be given back.
LTimerResolution::~LTimerResolution()
{
    if (active_) timeEndPeriod(kFinestTick);
}

}  // namespace corvane
