// WinMain of the windowed programs (Corvd, CorvdService).
#include <windows.h>

#include <commctrl.h>

#include "../../foundation/CommandLine.h"
#include "../../foundation/Library.h"
#include "../ProgramEntry.h"

namespace {

void initCommonControls()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    using namespace corvane;
    setProgramStart(instance, showCommand);
    libraryStartup(initCommonControls);
    LStringList words;
    splitCommandLine(commandLine, words);
    int result = programMain(words);
    if (result != 0) return result;
    return runMessageLoop();
}
