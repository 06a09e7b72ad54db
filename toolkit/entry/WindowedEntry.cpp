// The entry of the windowed programs (Corvd, CorvdService).
#include <windows.h>

#include <commctrl.h>

#include "foundation/files/CommandLine.h"
#include "foundation/core/Library.h"
#include "toolkit/entry/ProgramEntry.h"

namespace {

void initCommonControls()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace

namespace corvane {

int runWindowedProgram(HINSTANCE instance, LPSTR commandLine, int showCommand, ProgramMain programMain, AfterMain after)
{
    setProgramInstance(instance, showCommand);
    libraryStartup(initCommonControls);
    LStringList words;
    splitCommandLine(commandLine, words);
    // A start-up that fails ends the process with its status; otherwise a
    // program with windows lives in its message loop until the main window
    // is destroyed.
    int result = programMain(words);
    if (result != 0 || after == AfterMain::kEnd) return result;
    return runMessageLoop();
}

}  // namespace corvane
