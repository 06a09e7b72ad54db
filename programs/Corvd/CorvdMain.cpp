// Corvd, the windowed telnet server.
//
// The program is where the layers meet: the server core starts up and is
// handed the factory of its main window, which lives in gui/.
#include "foundation/threads/LTimerResolution.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/StandardCommands.h"
#include "gui/lists/ServerLists.h"
#include "toolkit/entry/ProgramEntry.h"
#include "server/app/ServerApp.h"

namespace {

int corvdMain(const corvane::LStringList& words)
{
    corvane::installStandardCommands();
    corvane::setFrameChildrenFactory(corvane::createServerLists);
    corvane::installListCommands();
    return corvane::startServer(words, corvane::createMainFrame);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    // The 10 ms pause of every session pass and the sessions' short waits
    // mean what they say only with a 1 ms timer tick. Held for the whole
    // run: the server lives in its message loop, after corvdMain returns.
    corvane::LTimerResolution fineTimers;
    return corvane::runWindowedProgram(instance, commandLine, showCommand, corvdMain);
}
