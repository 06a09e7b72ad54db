// The program entry shared by Corvd, CorvdCon and CorvdService.
//
// Each program defines programMain, and its WinMain or main hands over to
// runWindowedProgram or runConsoleProgram, which run the library start-up
// first and, for the windowed programs, the message loop after programMain
// returns 0. The entry points themselves live in each program's own main
// file: in the toolkit library they would be linked into every test
// program too.
#pragma once

#include <windows.h>

#include "foundation/text/LPtrArray.h"

// The program's own main function: its argument words (without the program
// name). A windowed program that returns 0 goes on in the message loop.
int programMain(corvane::LStringList& words);

namespace corvane {

int runWindowedProgram(HINSTANCE instance, LPSTR commandLine, int showCommand);
int runConsoleProgram(int argc, char** argv);

// Recorded by the entry point before anything else runs.
void setProgramInstance(HINSTANCE instance, int showCommand);
HINSTANCE programInstance();
int programShowCommand();
// GetMessageA / TranslateMessage / DispatchMessageA until WM_QUIT; returns
// the quit message's parameter.
int runMessageLoop();

}  // namespace corvane
