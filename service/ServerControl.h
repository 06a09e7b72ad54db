// Starting the server for the service and asking it to close again.
//
// The service does not own the server's life: it starts the server, and
// when the service stops it asks the server's main window to close, which
// the server does only after its clients have gone. A server that will not
// close is left running rather than killed.
#pragma once

#include "foundation/processes/LProcess.h"

namespace corvane {

// Written when the server has ended, with its exit status.
constexpr const char* kServerEndedLine = "本体が終了しました（終了コード %lu）";

// The service's own error codes, reported as Windows errors.
constexpr DWORD kServerWindowMissingError = 61442;
constexpr DWORD kServerWouldNotCloseError = 61443;

// Starts "Corvd.exe -service" from the program's folder into `server` and
// gives it its start-up and 2 s more to fail. False (reported) when it could not be started or
// ended with a non-zero status meanwhile; `serverStatus` is then that status
// (0 when it never ran).
bool startServerProcess(LProcess& server, DWORD& serverStatus);

// Posts the close message to the server's main window and waits about five
// seconds for the window to go. False (reported, with the last error set
// to one of the codes above) when there was no window or it stayed.
bool closeServerWindow();

// For a stop that came while the server was still starting: waits (up to
// its start-up limit, and only while it runs) for the server's window, then
// closes it as closeServerWindow does. True when the server has gone or
// its window closed.
bool closeServerOnceUp(LProcess& server);

}  // namespace corvane
