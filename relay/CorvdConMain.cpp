// CorvdCon, the console relay between Corvd and one command interpreter.
#include "../toolkit/ProgramEntry.h"

int programMain(corvane::LStringList& words)
{
    (void)words;
    return 0;
}

int main(int argc, char** argv) { return corvane::runConsoleProgram(argc, argv); }
