// main of the console program (CorvdCon).
#include "../../foundation/Library.h"
#include "../ProgramEntry.h"

int main(int argc, char** argv)
{
    using namespace corvane;
    libraryStartup(nullptr);
    LStringList words;
    for (int i = 1; i < argc; ++i) words.append(argv[i]);
    return programMain(words);
}
