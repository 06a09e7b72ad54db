/*
 * Remembers the instance handle and show command given at start-up, and pumps the calling thread's
 * messages until WM_QUIT.
 */
#include "ProgramEntry.h"

namespace corvane {

namespace {
HINSTANCE gInstance = nullptr;
int gShowCommand = SW_SHOWDEFAULT;
}  // namespace

void setProgramStart(HINSTANCE instance, int showCommand)
{
    gInstance = instance;
    gShowCommand = showCommand;
}

HINSTANCE programInstance() { return gInstance ? gInstance : GetModuleHandleA(nullptr); }

int programShowCommand() { return gShowCommand; }

int runMessageLoop()
{
    MSG msg;
    // Ends on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace corvane
