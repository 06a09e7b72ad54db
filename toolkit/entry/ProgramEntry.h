// The program entry shared by Corvd, CorvdCon and CorvdService.
//
// Each program's WinMain or main hands its own main function to
// runWindowedProgram or runConsoleProgram, which run the library start-up
// first. The entry points themselves live in each program's own main file:
// in the toolkit library they would be linked into every test program too.
#pragma once

#include <windows.h>

#include "foundation/text/LPtrArray.h"

namespace corvane {

// A program's own main function: its argument words (without the program
// name); its result becomes the process's exit status.
using ProgramMain = int (*)(const LStringList& words);

// What a windowed program does once its main has returned 0. The server
// lives in its windows afterwards; the service program has none, and a loop
// that nothing ends would keep it from ever exiting.
enum class AfterMain { kMessageLoop, kEnd };

int runWindowedProgram(HINSTANCE instance, LPSTR commandLine, int showCommand, ProgramMain programMain,
                       AfterMain after = AfterMain::kMessageLoop);
int runConsoleProgram(int argc, char** argv, ProgramMain programMain);

// Recorded by the entry point before anything else runs.
void setProgramInstance(HINSTANCE instance, int showCommand);
HINSTANCE programInstance();
int programShowCommand();
// GetMessageA / TranslateMessage / DispatchMessageA until WM_QUIT; returns
// the quit message's parameter.
int runMessageLoop();

}  // namespace corvane
