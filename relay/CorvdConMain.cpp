// CorvdCon, the console relay between Corvd and one command interpreter.
#include "../toolkit/ProgramEntry.h"
#include "ConsoleRelay.h"

int programMain(corvane::LStringList& words) { return corvane::runRelayProgram(words); }

int main(int argc, char** argv) { return corvane::runConsoleProgram(argc, argv); }
