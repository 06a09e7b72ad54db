#pragma once
// Looking at another program's windows from a test, the way the service
// program finds the server (by window class) and the way a user answers a
// message box. Message box texts come back as the ANSI (Shift-JIS) bytes
// the program passed in.

#include "tests/support/Deadline.h"

#include <windows.h>

#include <optional>
#include <string>

namespace corvane::testing {

// The main window class of Corvd.
inline constexpr const char* serverWindowClass = "CorvaneD9909";

// A visible top-level window of class `className`, owned by process `pid`
// (any process when pid is 0); null when none appears by the deadline.
HWND findTopLevelWindow(const char* className, DWORD pid = 0, Deadline deadline = Deadline());

// Asks the window to close, as its close box would.
bool postClose(HWND window);

// A message box shown by process `pid`: a visible "#32770" window with a
// static text. Other dialogs look the same, so have one open at a time.
HWND findMessageBox(DWORD pid, Deadline deadline = Deadline());

// The message text of a message box, without its caption.
std::string messageBoxText(HWND box);

// Waits for a message box of process `pid`, answers it with `button`
// (IDOK, IDYES, IDNO, ...) and returns its text once it has closed;
// nothing when no box appeared or it did not close by the deadline.
std::optional<std::string> dismissMessageBox(DWORD pid, int button = IDOK, Deadline deadline = Deadline());

// A visible dialog of process `pid` whose caption is exactly `title`
// (Shift-JIS bytes); our dialogs' labels have the id message boxes give
// their text, so a message box is best found by its caption too.
HWND findDialog(DWORD pid, const std::string& title, Deadline deadline = Deadline());

// The text of control `id` of another process's dialog.
std::string controlText(HWND dialog, int id);

}  // namespace corvane::testing
