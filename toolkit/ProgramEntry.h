// The program entry shared by Corvd, CorvdCon and CorvdService.
//
// Each program defines programMain; the entry runs the library start-up
// first and, for the windowed programs, the message loop after programMain
// returns 0.
#pragma once

#include <windows.h>

#include "../foundation/LPtrArray.h"

// The program's own main function: its argument words (without the program
// name). A windowed program that returns 0 goes on in the message loop.
int programMain(corvane::LStringList& words);

namespace corvane {

// Recorded by the entry point before anything else runs.
void setProgramInstance(HINSTANCE instance, int showCommand);
HINSTANCE programInstance();
int programShowCommand();
// GetMessageA / TranslateMessage / DispatchMessageA until WM_QUIT; returns
// the quit message's parameter.
int runMessageLoop();

}  // namespace corvane
