// CorvdService, the NT service that runs Corvd. It has no window: once the
// service has stopped, the program ends.
#include "service/ServiceWrapper.h"
#include "toolkit/entry/ProgramEntry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    return corvane::runWindowedProgram(instance, commandLine, showCommand, corvane::runServiceWrapper,
                                       corvane::AfterMain::kEnd);
}
