// CorvdCon, the console relay between Corvd and one command interpreter.
#include "foundation/threads/LTimerResolution.h"
#include "toolkit/entry/ProgramEntry.h"
#include "relay/ConsoleRelay.h"

int programMain(corvane::LStringList& words)
{
    // The read interval that paces the output messages (10 ms by default)
    // means what it says only with a 1 ms timer tick.
    corvane::LTimerResolution fineTimers;
    return corvane::runRelayProgram(words);
}

int main(int argc, char** argv) { return corvane::runConsoleProgram(argc, argv); }
