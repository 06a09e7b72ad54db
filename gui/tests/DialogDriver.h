// Driving this process's modal dialogs from a second thread, as the
// operator would: the test thread runs the dialog (it blocks there), the
// player thread finds it by its title, fills its controls and presses its
// buttons, and answers the message boxes that come.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace corvane::testing {

constexpr int kDialogDeadlineMs = 20000;

// A visible dialog or message box of this process with `title` (tests run
// side by side, and other processes have dialogs of the same names).
inline HWND findOwnWindow(const char* title)
{
    struct Search {
        const char* title;
        HWND found;
    } search = {title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            char kind[32] = {}, caption[256] = {};
            GetClassNameA(window, kind, sizeof kind);
            GetWindowTextA(window, caption, sizeof caption);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpA(kind, "#32770") == 0 &&
                lstrcmpA(caption, s->title) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline bool becomes(const std::function<bool()>& condition)
{
    for (int waited = 0; waited < kDialogDeadlineMs; waited += 10) {
        if (condition()) return true;
        Sleep(10);
    }
    return condition();
}

inline HWND waitForWindow(const char* title)
{
    HWND window = nullptr;
    becomes([&] { return (window = findOwnWindow(title)) != nullptr; });
    return window;
}

// The same title again, once `previous` has gone: a dialog that comes back.
inline HWND waitForNext(const char* title, HWND previous)
{
    HWND window = nullptr;
    becomes([&] { return (window = findOwnWindow(title)) != nullptr && window != previous; });
    return window;
}

inline std::string controlText(HWND window, int id)
{
    char buffer[512] = {};
    GetDlgItemTextA(window, id, buffer, sizeof buffer);
    return buffer;
}

// The message a message box shows: the text of its static controls.
inline std::string messageOf(HWND box)
{
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM context) -> BOOL {
            char kind[32] = {}, buffer[512] = {};
            GetClassNameA(child, kind, sizeof kind);
            if (lstrcmpiA(kind, "Static") == 0 && GetWindowTextA(child, buffer, sizeof buffer) > 0) {
                *reinterpret_cast<std::string*>(context) += buffer;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

inline void press(HWND window, int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
inline void click(HWND window, int id) { SendDlgItemMessageA(window, id, BM_CLICK, 0, 0); }

// Answers the message box (caption: the application title) that must come
// and returns its message.
inline std::string answerMessageBox(const char* caption)
{
    HWND box = waitForWindow(caption);
    if (!box) return "(no message box)";
    std::string text = messageOf(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}

}  // namespace corvane::testing
