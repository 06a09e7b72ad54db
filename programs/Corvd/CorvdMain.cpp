// Corvd, the windowed telnet server.
//
// The program is where the layers meet: the server core starts up and is
// handed the factory of its main window, which lives in gui/.
#include "foundation/threads/LTimerResolution.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/StandardCommands.h"
#include "toolkit/entry/ProgramEntry.h"
#include "server/app/ServerApp.h"

int programMain(corvane::LStringList& words)
{
    // The 10 ms pause of every session pass and the sessions' short waits
    // mean what they say only with a 1 ms timer tick.
    corvane::LTimerResolution fineTimers;
    corvane::installStandardCommands();
    return corvane::startServer(words, corvane::createMainFrame);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    return corvane::runWindowedProgram(instance, commandLine, showCommand);
}
