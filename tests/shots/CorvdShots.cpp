// CorvdShots: opens the menus of a running Corvd for scripts/screenshots.sh.
//
//   CorvdShots menu F   opens the menu-bar menu with mnemonic F
//   CorvdShots tray     puts the frame into the tray and opens the tray popup
//   CorvdShots escape   closes an open menu
//   CorvdShots restore  brings the frame back from the tray
//   CorvdShots exit     ends the server (no clients are connected)
//
// It talks to the frame the way Windows does: SC_KEYMENU is what Alt and a
// letter send, the tray messages are what the shell sends for the icon.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFrameClass = "CorvaneD9909";
constexpr UINT kTrayCallbackMessage = WM_USER + 101;
constexpr int kToTrayCommand = 1001;
constexpr int kRestoreFromTrayCommand = 1002;
constexpr int kExitCommand = 1004;

HWND findFrame()
{
    for (int tries = 0; tries < 100; ++tries) {
        if (HWND frame = FindWindowA(kFrameClass, nullptr)) return frame;
        Sleep(100);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: CorvdShots menu LETTER | tray | escape | restore | exit\n");
        return 2;
    }
    HWND frame = findFrame();
    if (!frame) {
        std::fprintf(stderr, "CorvdShots: no Corvd frame\n");
        return 1;
    }
    const char* what = argv[1];
    if (std::strcmp(what, "menu") == 0 && argc > 2) {
        SetForegroundWindow(frame);
        PostMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(argv[2][0] | 0x20));
    } else if (std::strcmp(what, "tray") == 0) {
        SendMessageA(frame, WM_COMMAND, kToTrayCommand, 0);
        // The popup opens at the cursor: near the bottom right, where the
        // taskbar keeps its tray.
        RECT desktop;
        GetWindowRect(GetDesktopWindow(), &desktop);
        SetCursorPos(desktop.right - 220, desktop.bottom - 40);
        PostMessageA(frame, kTrayCallbackMessage, 1, WM_RBUTTONDOWN);
    } else if (std::strcmp(what, "escape") == 0) {
        // The menu loop takes the keys of the frame's thread.
        for (int i = 0; i < 2; ++i) {
            PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageA(frame, WM_KEYUP, VK_ESCAPE, 0);
            Sleep(200);
        }
    } else if (std::strcmp(what, "restore") == 0) {
        PostMessageA(frame, WM_COMMAND, kRestoreFromTrayCommand, 0);
    } else if (std::strcmp(what, "exit") == 0) {
        PostMessageA(frame, WM_COMMAND, kExitCommand, 0);
    } else {
        std::fprintf(stderr, "CorvdShots: unknown step %s\n", what);
        return 2;
    }
    return 0;
}
