// WinMain of the windowed programs (Corvd, CorvdService).
#include <windows.h>

#include <commctrl.h>

#include "../foundation/CommandLine.h"
#include "../foundation/Library.h"
#include "ProgramEntry.h"

namespace corvane {

namespace {

// Filled by WinMain first thing; until then programInstance falls back to the executable's own
// module.
HINSTANCE gInstance = nullptr;
int gShowCommand = SW_SHOWDEFAULT;

void initCommonControls()
{
    // ICC_WIN95_CLASSES registers the classic common control classes, list views, toolbars and
    // status bars among them.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace

HINSTANCE programInstance() { return gInstance ? gInstance : GetModuleHandleA(nullptr); }

int programShowCommand() { return gShowCommand; }

int runMessageLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace corvane

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    using namespace corvane;
    gInstance = instance;
    gShowCommand = showCommand;
    libraryStartup(initCommonControls);
    LStringList words;
    // Split without the program name, as programMain expects its words.
    splitCommandLine(commandLine, words);
    int result = programMain(words);
    // A non-zero result ends the program with that code; 0 enters the message loop, whose WM_QUIT
    // parameter becomes the exit code.
    if (result != 0) return result;
    return runMessageLoop();
}
