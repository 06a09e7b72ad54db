// CorvdCon, the console relay between Corvd and one command interpreter.
#include "toolkit/entry/ProgramEntry.h"
#include "relay/ConsoleRelay.h"

int programMain(corvane::LStringList& words) { return corvane::runRelayProgram(words); }

int main(int argc, char** argv) { return corvane::runConsoleProgram(argc, argv); }
