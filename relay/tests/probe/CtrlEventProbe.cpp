// A stand-in interpreter for the relay's tests: it says which console
// control events reach it. It takes Ctrl+C back (a process started in a new
// process group ignores it at first), prints "probe ready", then one line
// per event, and ends after a minute at the latest.
#include <windows.h>

namespace {

void say(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, lstrlenA(text), &written, nullptr);
}

BOOL WINAPI onControl(DWORD event)
{
    if (event == CTRL_C_EVENT) say("probe got ctrl-c\r\n");
    else if (event == CTRL_BREAK_EVENT) say("probe got ctrl-break\r\n");
    return TRUE;
}

}  // namespace

int main()
{
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(onControl, TRUE);
    say("probe ready\r\n");
    Sleep(60000);
    return 0;
}
