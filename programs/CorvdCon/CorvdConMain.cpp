// CorvdCon, the console relay between Corvd and one command interpreter.
#include "foundation/threads/LTimerResolution.h"
#include "toolkit/entry/ProgramEntry.h"
#include "relay/ConsoleRelay.h"

int main(int argc, char** argv)
{
    // The read interval that paces the output messages (a few tens of ms)
    // means what it says only with a 1 ms timer tick.
    corvane::LTimerResolution fineTimers;
    return corvane::runConsoleProgram(argc, argv, corvane::runRelayProgram);
}
