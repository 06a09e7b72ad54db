// How the server ends: the main window's close request and the end of the
// Windows session. Both run on the GUI thread, called by the main frame
// with itself.
#pragma once

#include "server/app/ServerWindow.h"

namespace corvane {

// The answer to a close request: true lets the frame close. While clients
// are still connected, or their communication windows still open, it
// re-posts the request and refuses, so the message loop keeps running and
// the connection threads can finish.
bool queryClose(ServerWindow& window);
// The Windows session ends: the settings are saved at once, as the process
// may be killed before the exit routine runs.
void endSession(ServerWindow& window);

// Forced disconnect of every connection, last to first.
void disconnectAll();
// Connections in the registry (an ending one counts until it is gone).
int liveConnectionCount();
// Clients the operator is asked about before the exit: an ending
// connection, already gone from the lists, is not one of them.
int connectedClients();
// Writes the configuration file now.
void saveConfiguration();

}  // namespace corvane
