// Placeholder entry for Corvd.exe until the program's real start-up lands.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(nullptr, "Corvd placeholder", "Corvane", MB_OK);
    return 0;
}
