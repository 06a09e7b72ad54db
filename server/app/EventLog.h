// The server's event log: what happens to the server (start and stop, ports,
// clients, optionally their commands) goes through printMessage to the
// message channel; while logging is on, a time-stamped log file listens on
// all three channels, so it also records every error report and notice.
#pragma once

#include "foundation/text/LString.h"
#include "server/config/Settings.h"

namespace corvane {

// Brings the log file in line with logF and logFName: opens it (emptied)
// when logging is on and none is open, closes it when logging is off or
// the name is empty. A new name while logging stays on takes effect only
// after logging has been off and on again, or at the next start. GUI thread.
void updateLogFile(Settings& settings);
// Detaches the log file from the channels and closes it (the exit routine).
void closeLogFile();
// Whether a log file is open, and its name (empty when none).
bool logFileOpen();
LString logFileName();

// Writes a client's command line as the event "> command": as typed, never
// taken as a format, with the trailing CR and LF bytes removed.
void logCommand(const char* line, int length = -1);

}  // namespace corvane
