// What the entry point records for the rest of the program, and the message
// loop. Kept apart from WinMain so that window code (and its tests) can be
// linked without an entry point of its own.
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {
HINSTANCE gInstance = nullptr;
int gShowCommand = SW_SHOWDEFAULT;
}  // namespace

void setProgramInstance(HINSTANCE instance, int showCommand)
{
    gInstance = instance;
    gShowCommand = showCommand;
}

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
