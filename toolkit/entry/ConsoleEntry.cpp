// The entry of the console program (CorvdCon).
#include "foundation/core/Library.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

int runConsoleProgram(int argc, char** argv, ProgramMain programMain)
{
    libraryStartup(nullptr);
    LStringList words;
    for (int i = 1; i < argc; ++i) words.append(argv[i]);
    return programMain(words);
}

}  // namespace corvane
