// CorvdShots: opens the menus and dialogs of a running Corvd for
// scripts/screenshots.sh.
//
//   CorvdShots menu F   opens the menu-bar menu with mnemonic F
//   CorvdShots tray     puts the frame into the tray and opens the tray popup
//   CorvdShots escape   closes an open menu
//   CorvdShots restore  brings the frame back from the tray
//   CorvdShots exit     ends the server (no clients are connected)
//   CorvdShots command ID   sends the frame menu command ID (a dialog opens)
//   CorvdShots click ID     clicks control ID of the server's front dialog
//   CorvdShots cancel       closes the server's front dialog
//   CorvdShots list N   shows list N (0 ports, 1 connections, 2 accounts)
//                       maximized in the frame
//   CorvdShots comm     shows the first communication window maximized
//   CorvdShots tile     tiles the frame's windows
//   CorvdShots quit     ends the server, saying yes to its question
//
// It talks to the frame the way Windows does: SC_KEYMENU is what Alt and a
// letter send, the tray messages are what the shell sends for the icon.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kFrameClass = "CorvaneD9909";
constexpr UINT kTrayCallbackMessage = WM_USER + 101;
constexpr int kToTrayCommand = 1001;
constexpr int kRestoreFromTrayCommand = 1002;
constexpr int kExitCommand = 1004;
constexpr int kShowPortListCommand = 1017;
constexpr int kTileHorizontalCommand = 9002;
// The communication windows' titles start with the client's address.
constexpr const char* kCommTitleStart = "127.0.0.1 - ";

HWND findFrame()
{
    // Generous: a loaded machine may take long to start Wine and the server.
    for (int tries = 0; tries < 600; ++tries) {
        if (HWND frame = FindWindowA(kFrameClass, nullptr)) return frame;
        Sleep(100);
    }
    return nullptr;
}

// The server's dialog nearest the top: the one that was opened last.
HWND frontDialog(HWND frame)
{
    DWORD server = 0;
    GetWindowThreadProcessId(frame, &server);
    for (int tries = 0; tries < 100; ++tries) {
        for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD owner = 0;
            char kind[32] = {};
            GetWindowThreadProcessId(window, &owner);
            GetClassNameA(window, kind, sizeof kind);
            if (owner == server && IsWindowVisible(window) && std::strcmp(kind, "#32770") == 0) return window;
        }
        Sleep(100);
    }
    return nullptr;
}

HWND mdiClient(HWND frame) { return FindWindowExA(frame, nullptr, "MDICLIENT", nullptr); }

void maximize(HWND frame, HWND child)
{
    if (!child) return;
    SendMessageA(mdiClient(frame), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    SendMessageA(mdiClient(frame), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
}

HWND commWindow(HWND frame)
{
    for (HWND child = FindWindowExA(mdiClient(frame), nullptr, nullptr, nullptr); child;
         child = FindWindowExA(mdiClient(frame), child, nullptr, nullptr)) {
        char title[256] = "";
        GetWindowTextA(child, title, sizeof title);
        if (std::strncmp(title, kCommTitleStart, std::strlen(kCommTitleStart)) == 0) return child;
    }
    return nullptr;
}

// The message box the server asks with, answered yes.
void answerYes()
{
    for (int tries = 0; tries < 50; ++tries) {
        Sleep(100);
        if (HWND box = FindWindowA("#32770", nullptr)) {
            PostMessageA(box, WM_COMMAND, IDYES, 0);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: CorvdShots menu LETTER | tray | escape | restore | exit | command ID | click ID | cancel"
                     " | list N | comm | tile | quit\n");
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
    } else if (std::strcmp(what, "command") == 0 && argc > 2) {
        PostMessageA(frame, WM_COMMAND, std::atoi(argv[2]), 0);
    } else if (std::strcmp(what, "click") == 0 && argc > 2) {
        HWND dialog = frontDialog(frame);
        // Posted: a button that opens another dialog would not return.
        if (!dialog || !PostMessageA(GetDlgItem(dialog, std::atoi(argv[2])), BM_CLICK, 0, 0)) return 1;
    } else if (std::strcmp(what, "cancel") == 0) {
        HWND dialog = frontDialog(frame);
        if (!dialog) return 1;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (std::strcmp(what, "list") == 0 && argc > 2) {
        SendMessageA(frame, WM_COMMAND, kShowPortListCommand + std::atoi(argv[2]), 0);
        maximize(frame, reinterpret_cast<HWND>(SendMessageA(mdiClient(frame), WM_MDIGETACTIVE, 0, 0)));
    } else if (std::strcmp(what, "comm") == 0) {
        maximize(frame, commWindow(frame));
    } else if (std::strcmp(what, "tile") == 0) {
        if (HWND active = reinterpret_cast<HWND>(SendMessageA(mdiClient(frame), WM_MDIGETACTIVE, 0, 0)))
            SendMessageA(mdiClient(frame), WM_MDIRESTORE, reinterpret_cast<WPARAM>(active), 0);
        SendMessageA(frame, WM_COMMAND, kTileHorizontalCommand, 0);
    } else if (std::strcmp(what, "quit") == 0) {
        PostMessageA(frame, WM_COMMAND, kExitCommand, 0);
        answerYes();
    } else {
        std::fprintf(stderr, "CorvdShots: unknown step %s\n", what);
        return 2;
    }
    return 0;
}
