// The entry of the console program (CorvdCon).
#include <windows.h>

#include "foundation/core/Library.h"
#include "foundation/files/CommandLine.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

// The words come from the command line as the windowed programs split it,
// not from the C runtime's argv: the server quotes what it passes (a home
// folder with blanks, an exit command with quotes) for this one splitter,
// which knows double-byte characters and has no backslash escapes.
int runConsoleProgram(int, char**, ProgramMain programMain)
{
    libraryStartup(nullptr);
    LStringList words;
    splitCommandLine(GetCommandLineA(), words);
    if (words.count() > 0) words.removeAt(0);  // the program itself
    return programMain(words);
}

}  // namespace corvane
