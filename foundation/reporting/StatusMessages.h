// Notice text handed from any thread to the main window.
//
// Threads must not touch windows they did not create, so they collect the
// text here and post WM_USER+104; the main window takes the text on its own
// thread and shows it for the longest display time posted meanwhile.
#pragma once

#include <windows.h>

#include "foundation/text/LString.h"

namespace corvane {

constexpr UINT kStatusMessage = WM_USER + 104;
constexpr int kStatusTakeLimit = 3000;

void setStatusWindow(HWND window);
HWND statusWindow();
void postStatus(int seconds, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Moves up to 3000 bytes of collected text to destination; returns the
// display time and resets it.
int takeStatus(LString& destination);

}  // namespace corvane
