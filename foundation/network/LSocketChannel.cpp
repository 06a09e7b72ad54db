/*
 * Gives a channel server a loopback listening socket on a port taken from a process-wide counter,
 * and gives a client a socket connected to the port number the server returned as its name. The
 * listening socket is deleted once acceptClient returns, so a server takes at most one client.
 * After that, every stream call goes to the one connected socket and does nothing when there is
 * none. The counter and its lock are shared by every channel in the process.
 */
#include <winsock2.h>

#include "foundation/network/LSocketChannel.h"

#include "foundation/core/LCriticalSection.h"
#include "foundation/network/LSocket.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";
constexpr const char* kNoFreePort = "No free port for a channel from %d to %d";

// Built on the first call, so the lock exists whenever a port is taken, whatever order static
// initialization runs in.
LCriticalSection& portLock()
{
    static LCriticalSection* lock = new LCriticalSection;  // lives as long as the process
    return *lock;
}

int gNextPort = LSocketChannel::kFirstPort;

}  // namespace

int takeChannelPort()
{
    LLock lock(portLock());
    int port = gNextPort++;
    // With the counter at 6000, this call still returns 6000 and only the next call gets 5900, so
    // a window searched from the returned port can reach kPortWindow - 1 past kLastPort.
    if (port >= LSocketChannel::kLastPort) gNextPort = LSocketChannel::kFirstPort;
    return port;
}

void setNextChannelPort(int port)
{
    LLock lock(portLock());
    gNextPort = port;
}

LSocketChannel::~LSocketChannel()
{
    delete listening_;
    delete connected_;
}

// Replaces any earlier listening socket, then listens on the first port of the window that can be
// bound. The name is that port in decimal: with the counter at 5900 and 5900 busy, it is "5901".
// The pointer returned points into name_.
const char* LSocketChannel::createServer()
{
    delete listening_;
    listening_ = new LSocket;
    int first = takeChannelPort();
    int port = listening_->listenRange(first, kPortWindow, LSocket::kLoopbackAddress);
    if (!listening_->hasSocket()) {
        // Ports in use are skipped without a word, so a window with none
        // free would leave the caller nothing to tell: say it for the
        // whole window.
        WSASetLastError(WSAEADDRINUSE);
        reportWinSockError(kNoFreePort, first, first + kPortWindow - 1);
        delete listening_;
        listening_ = nullptr;
        return nullptr;
    }
    name_.clear();
    name_.appendFormat("%d", port);
    return name_.c_str();
}

// The listening socket is deleted whether or not a client came, so a second call returns 1 at once
// until createServer runs again. On 0, any earlier connection has been deleted and replaced by the
// client.
int LSocketChannel::acceptClient(int timeout)
{
    if (!listening_) return 1;
    LSocket* client = listening_->accept(timeout);
    delete listening_;
    listening_ = nullptr;
    if (!client) return 1;
    delete connected_;
    connected_ = client;
    return 0;
}

int LSocketChannel::connectServer(const char* name, int timeout)
{
    LString text(name ? name : "");
    int port = text.toInt();
    // Any name whose value is outside 1..65535 is refused before a socket is made.
    if (port <= 0 || port > 65535) return 1;
    delete connected_;
    connected_ = new LSocket;
    // Success is judged by hasSocket, not by connect's result, since a failed connect closes the
    // socket again.
    connected_->connect(kLoopbackHost, port, timeout);
    if (!connected_->hasSocket()) {
        delete connected_;
        connected_ = nullptr;
        return 1;
    }
    return 0;
}

int LSocketChannel::read(LString& destination, int maximum)
{
    return connected_ ? connected_->read(destination, maximum) : 0;
}

int LSocketChannel::write(const void* bytes, int count) { return connected_ ? connected_->write(bytes, count) : 0; }

bool LSocketChannel::isOpen() { return connected_ && connected_->isOpen(); }

// Closes without deleting, so the sockets stay reachable until the destructor or a new
// createServer or connectServer deletes them.
void LSocketChannel::close()
{
    if (listening_) listening_->close();
    if (connected_) connected_->close();
}

HANDLE LSocketChannel::readableEvent() { return connected_ ? connected_->readableEvent() : nullptr; }

HANDLE LSocketChannel::writableEvent() { return connected_ ? connected_->writableEvent() : nullptr; }

void LSocketChannel::setTimeout(int milliseconds)
{
    if (connected_) connected_->setTimeout(milliseconds);
}

int LSocketChannel::getTimeout() { return connected_ ? connected_->getTimeout() : 0; }

}  // namespace corvane
