/*
 * Finds windows of another process by polling. findVisible walks the top-level windows with
 * EnumWindows and stops at the first visible window of the wanted class and process.
 * findTopLevelWindow, findMessageBox and findDialog repeat such searches through waitUntil until
 * their deadline. Texts are read by sending WM_GETTEXT with a time-out, and message boxes are
 * recognised and read through their text control.
 */
#include "tests/support/WindowProbe.h"

#include <algorithm>
#include <cstring>

namespace corvane::testing {

namespace {

// The id message boxes give their text control, on Windows and Wine alike.
constexpr int messageTextId = 0xFFFF;

struct Search {
    const char* className;
    DWORD pid;
    // Set by the enumeration callback; stays null when no window matched.
    HWND found;
};

bool hasClass(HWND window, const char* className)
{
    char name[256];
    return GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, className) == 0;
}

bool ownedBy(HWND window, DWORD pid)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A pid of 0 accepts windows of any process.
    return pid == 0 || owner == pid;
}

std::string windowText(HWND window)
{
    // WM_GETTEXT crosses process boundaries, GetWindowText does not for
    // controls. The time-out keeps a hung program from hanging the test.
    char text[4096] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &length))
        return {};
    // Clamps the length to the buffer, whose last byte is kept for the terminating zero, so at
    // most 4095 characters are returned.
    return std::string(text, std::min<size_t>(length, sizeof text - 1));
}

HWND messageTextControl(HWND box)
{
    // GetDlgItem returns null when the box has no control with that id, and the search then falls
    // back.
    if (HWND text = GetDlgItem(box, messageTextId)) return text;
    // Fallback: the first static control that has a text (the icon has none).
    HWND child = nullptr;
    while ((child = FindWindowExA(box, child, "Static", nullptr)))
        if (!windowText(child).empty()) return child;
    return nullptr;
}

HWND findVisible(const char* className, DWORD pid, bool messageBoxOnly)
{
    Search search{className, pid, nullptr};
    // The callback cannot capture, so the search and the flag travel through LPARAM in one struct.
    struct Context {
        Search* search;
        bool messageBoxOnly;
    } context{&search, messageBoxOnly};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* c = reinterpret_cast<Context*>(param);
            if (!IsWindowVisible(window) || !hasClass(window, c->search->className) || !ownedBy(window, c->search->pid))
                return TRUE;
            // #32770 is the class of every standard dialog, so requiring a text control skips
            // dialogs that have none.
            if (c->messageBoxOnly && !messageTextControl(window)) return TRUE;
            c->search->found = window;
            // Returning FALSE ends EnumWindows at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&context));
    return search.found;
}

}  // namespace

HWND findTopLevelWindow(const char* className, DWORD pid, Deadline deadline)
{
    HWND found = nullptr;
    waitUntil([&] { return (found = findVisible(className, pid, false)) != nullptr; }, deadline);
    return found;
}

bool postClose(HWND window) { return PostMessageA(window, WM_CLOSE, 0, 0) != 0; }

HWND findMessageBox(DWORD pid, Deadline deadline)
{
    HWND found = nullptr;
    waitUntil([&] { return (found = findVisible("#32770", pid, true)) != nullptr; }, deadline);
    return found;
}

std::string messageBoxText(HWND box)
{
    HWND text = messageTextControl(box);
    return text ? windowText(text) : std::string();
}

std::optional<std::string> dismissMessageBox(DWORD pid, int button, Deadline deadline)
{
    HWND box = findMessageBox(pid, deadline);
    if (!box) return std::nullopt;
    // The text is read before the click, while the box still exists.
    std::string text = messageBoxText(box);
    // Posts the WM_COMMAND a click would send, with the button's id, BN_CLICKED and the button's
    // handle; passing IDOK presses OK.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    // Both waits share one deadline. Returns nullopt when no box appeared or when the box was not
    // destroyed in time.
    if (!waitUntil([box] { return !IsWindow(box); }, deadline)) return std::nullopt;
    return text;
}

HWND findDialog(DWORD pid, const std::string& title, Deadline deadline)
{
    struct Context {
        DWORD pid;
        const std::string* title;
        HWND found;
    } context{pid, &title, nullptr};
    waitUntil(
        [&] {
            context.found = nullptr;
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* c = reinterpret_cast<Context*>(param);
                    if (!IsWindowVisible(window) || !hasClass(window, "#32770") || !ownedBy(window, c->pid) ||
                        windowText(window) != *c->title)
                        return TRUE;
                    c->found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&context));
            return context.found != nullptr;
        },
        deadline);
    return context.found;
}

std::string controlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Empty when the dialog has no control with that id.
    return control ? windowText(control) : std::string();
}

}  // namespace corvane::testing
