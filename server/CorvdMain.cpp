// Corvd, the windowed telnet server.
#include "../toolkit/ProgramEntry.h"
#include "ServerApp.h"

int programMain(corvane::LStringList& words) { return corvane::startServer(words); }
