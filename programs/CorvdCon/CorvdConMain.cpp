// CorvdCon, the console relay between Corvd and one command interpreter.
#include "toolkit/entry/ProgramEntry.h"
#include "relay/ConsoleRelay.h"

int main(int argc, char** argv) { return corvane::runConsoleProgram(argc, argv, corvane::runRelayProgram); }
