// The entry of the console program (CorvdCon).
#include "foundation/core/Library.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

int runConsoleProgram(int argc, char** argv, ProgramMain main)
{
    libraryStartup(nullptr);
    LStringList words;
    for (int i = 1; i < argc; ++i) words.append(argv[i]);
    return main(words);
}

}  // namespace corvane
