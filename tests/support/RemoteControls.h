#pragma once
// Reading and driving the controls of another process from a test, the way
// accessibility tools do: messages whose arguments are pointers get memory
// allocated in the control's process (the system copies only the plain
// window texts across processes).

#include <windows.h>

#include <string>
#include <vector>

namespace corvane::testing {

// The MDI child of `frame` with this title (Shift-JIS, as the program
// shows it); null when there is none.
HWND findMdiChild(HWND frame, const char* title);
// The first child window of `parent` with this class name.
HWND findChildOfClass(HWND parent, const char* className);
// WM_GETTEXT: the whole text of a control (up to 64 KB).
std::string controlText(HWND window);

// A visible top-level window of process `pid` owned by `owner` (the notices
// the main window opens); null when there is none.
HWND findOwnedWindow(DWORD pid, HWND owner);
// The lines of a notice: it copies them to the clipboard on WM_COPY, as a
// message box does on Ctrl+C.
std::string copiedText(HWND window);

// Report list views.
int listRowCount(HWND list);
std::string listCell(HWND list, int row, int column);
// Every row's cells, in display order.
std::vector<std::vector<std::string>> listRows(HWND list, int columns);
// Selects exactly these rows.
bool selectListRows(HWND list, const std::vector<int>& rows);

// Rich-text controls: the text colour of the character at `position`;
// CLR_INVALID when it cannot be read.
COLORREF richEditColorAt(HWND edit, int position);

}  // namespace corvane::testing
