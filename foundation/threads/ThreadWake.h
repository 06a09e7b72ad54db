// What a wait on the calling thread needs from that thread's object: its
// wake event and whether it has been asked to stop.
//
// Kept apart from LThread.h so that the events, which every thread waits
// on, need not know the thread class that is built on them.
#pragma once

#include <windows.h>

namespace corvane {

struct ThreadWake {
    HANDLE wake = nullptr;  // null for a thread the library did not start
    bool stopRequested = false;
};

ThreadWake currentThreadWake();
// Asks the calling library thread to stop; nothing for other threads, which
// have no loop of ours to leave.
void stopCurrentThread();

}  // namespace corvane
