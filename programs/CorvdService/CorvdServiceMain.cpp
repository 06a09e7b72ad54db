// CorvdService, the NT service that runs Corvd.
#include "toolkit/entry/ProgramEntry.h"

int programMain(corvane::LStringList& words)
{
    (void)words;
    return 1;  // nothing to run yet: do not enter a message loop
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    return corvane::runWindowedProgram(instance, commandLine, showCommand);
}
