// The session kinds a connection runs, chosen by its port's portType. Each
// runs on the connection's thread and returns when the session is over:
// the client left, the program or device ended, or the operator
// disconnected the client.
#pragma once

namespace corvane {

class Connection;

void runShellSession(Connection& connection);
void runSerialSession(Connection& connection);
void runTerminalSession(Connection& connection);

}  // namespace corvane
