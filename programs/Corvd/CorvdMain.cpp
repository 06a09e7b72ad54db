// Corvd, the windowed telnet server.
//
// The program is where the layers meet: the server core starts up and is
// handed the factory of its main window, which lives in gui/.
#include "gui/frame/MainFrame.h"
#include "gui/frame/StandardCommands.h"
#include "toolkit/entry/ProgramEntry.h"
#include "server/app/ServerApp.h"

namespace {

int corvdMain(const corvane::LStringList& words)
{
    corvane::installStandardCommands();
    return corvane::startServer(words, corvane::createMainFrame);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    return corvane::runWindowedProgram(instance, commandLine, showCommand, corvdMain);
}
