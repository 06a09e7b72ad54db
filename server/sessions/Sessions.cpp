// Until the terminal session exists, its connection admits the
// client and then serves it nothing: it keeps the client until the client
// leaves or is disconnected.
#include "server/sessions/Sessions.h"

#include "server/telnet/ClientAdmission.h"
#include "server/ports/Connection.h"

namespace corvane {

namespace {

// How long one read waits; the loop also ends early when the connection's
// thread is woken or asked to stop.
constexpr int kIdleReadMs = 1000;
constexpr int kReadSize = 1000;

void waitForClientToLeave(Connection& connection)
{
    LSocket* socket = connection.socket();
    if (!socket) return;
    socket->setTimeout(kIdleReadMs);
    LString received;
    while (!connection.stopRequested() && socket->isOpen()) {
        received.clear();
        socket->read(received, kReadSize);
    }
}

}  // namespace


void runTerminalSession(Connection& connection)
{
    if (admitClient(connection)) waitForClientToLeave(connection);
}

}  // namespace corvane
