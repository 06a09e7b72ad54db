// winsock2.h must precede windows.h, which LSocket.h brings in.
#include <winsock2.h>

#include "foundation/network/LSocket.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/network/HostAddress.h"

namespace corvane {

namespace {

constexpr const char* kCreateFailed = "Failed to create stream socket on port %d";
constexpr const char* kListenFailed = "Failed to start listening on port %d";
constexpr const char* kConnectFailed = "Failed to start connecting to %s:%d";
constexpr long kAllNetworkEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
constexpr int kDefaultReadSize = 1000;
constexpr int kCloseDelay = 20;
constexpr int kTailChunk = 4096;
// Waits for a network event are cut into slices of this length, and the
// socket is tried again after each: a lost notification (seen under Wine
// with several clients connecting at once) then costs a second, not the
// connection.
constexpr int kRecheckInterval = 1000;

std::atomic<int> gOpenSockets{0};

int slice(int milliseconds)
{
    return milliseconds < 0 || milliseconds > kRecheckInterval ? kRecheckInterval : milliseconds;
}

}  // namespace

int openSocketCount() { return gOpenSockets; }

LSocket::LSocket() = default;

LSocket::~LSocket() { close(); }

void LSocket::adopt(SocketHandle socket)
{
    // Sockets are inheritable as they come: every program a child shell
    // started would hold the connection open after we closed it.
    if (!SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0))
        reportWindowsError("SetHandleInformation() failed");
    LLock lock(ioLock_);
    socket_.attach(socket);
    hasSocket_ = true;
    ++gOpenSockets;
}

void LSocket::closeHandle()
{
    LLock lock(ioLock_);
    if (!socket_.valid()) return;
    socket_.close();
    hasSocket_ = false;
    --gOpenSockets;
    remoteAddress_ = 0;
    remotePort_ = 0;
}

bool LSocket::callerStopped() const { return stopRequested() || currentThread().stopRequested(); }

bool LSocket::bindNew(int port, uint32_t bindAddress)
{
    LSocketHandle s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!s.valid()) {
        reportWinSockError(kCreateFailed, port);
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(bindAddress);
    address.sin_port = htons(static_cast<u_short>(port));
    // A port in use is an everyday case (listenRange tries the next one),
    // so it is not reported.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) return false;
    adopt(s.detach());
    return true;
}

bool LSocket::open(int port, uint32_t bindAddress)
{
    if (hasSocket()) return false;
    return bindNew(port, bindAddress) && selectEvents();
}

bool LSocket::selectEvents()
{
    // A thread that closed the previous socket may still be finishing.
    if (isRunning()) stop(-1);
    if (!networkEvent_.valid()) {
        networkEvent_.attach(WSACreateEvent());
        if (!networkEvent_.valid()) {
            reportWinSockError("WSACreateEvent() failed");
            closeHandle();
            return false;
        }
    } else {
        WSAResetEvent(networkEvent_);
    }
    closing_ = false;
    connected_ = false;
    {
        LLock lock(ioLock_);
        tail_.clear();
    }
    if (WSAEventSelect(socket_, networkEvent_, kAllNetworkEvents) == SOCKET_ERROR) {
        reportWinSockError("WSAEventSelect() failed");
        closeHandle();
        networkEvent_.close();
        return false;
    }
    if (!start(false)) {
        closeHandle();
        return false;
    }
    return true;
}

void LSocket::run()
{
    HANDLE events[2] = {networkEvent_, wakeHandle()};
    bool peerClosed = false;
    while (!stopRequested()) {
        DWORD result = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, TRUE);
        if (closing_) break;
        bool leave = false;
        if (result == WSA_WAIT_FAILED) {
            reportWinSockError("WSAWaitForMultipleEvents() failed");
            // It would fail again at once: end rather than spin.
            leave = true;
        } else if (result == WSA_WAIT_EVENT_0) {
            WSANETWORKEVENTS happened;
            if (WSAEnumNetworkEvents(socket_, networkEvent_, &happened) == SOCKET_ERROR) {
                reportWinSockError("WSAEnumNetworkEvents() failed");
                // The event stays set, so this too would only repeat.
                leave = true;
            } else {
                if (happened.lNetworkEvents & FD_CONNECT) {
                    // A refused or unreachable peer also ends the connect,
                    // with an error code: the socket is then of no use.
                    if (happened.iErrorCode[FD_CONNECT_BIT] == 0) connected_ = true;
                    else leave = true;
                }
                // The peer closed, gracefully or by a reset (which Windows
                // reports with error 10054, Wine with 0): the connection is
                // over either way.
                if (happened.lNetworkEvents & FD_CLOSE) {
                    peerClosed = true;
                    leave = true;
                }
            }
        }
        readable_.set();
        writable_.set();
        if (leave) break;
    }
    Sleep(kCloseDelay);
    {
        LLock lock(ioLock_);
        // The peer's last bytes may still be unread: keep them for the
        // readers rather than drop them with the socket.
        if (peerClosed && !closing_ && socket_.valid()) {
            for (;;) {
                char* room = tail_.reserveTail(kTailChunk);
                int n = recv(socket_, room, kTailChunk, 0);
                if (n <= 0) break;
                tail_.commitTail(n);
            }
        }
        closeHandle();
    }
    readable_.set();
    writable_.set();
}

void LSocket::close()
{
    {
        LLock lock(ioLock_);
        tail_.clear();
    }
    if (hasSocket()) {
        if (isRunning()) {
            closing_ = true;
            if (!WSASetEvent(networkEvent_)) reportWinSockError("WSASetEvent() failed");
        } else {
            closeHandle();
        }
    }
    stop(-1);
}

int LSocket::listenRange(int firstPort, int count, uint32_t bindAddress)
{
    for (int port = firstPort; port < firstPort + count; ++port) {
        if (!open(port, bindAddress)) continue;
        int result;
        {
            LLock lock(ioLock_);
            result = listen(socket_, SOMAXCONN);
        }
        if (result != SOCKET_ERROR) return port;
        reportWinSockError(kListenFailed, port);
        // Closed, so that nobody takes it for a listening socket.
        close();
        return 0;
    }
    return 0;
}

LSocket* LSocket::accept(int timeout)
{
    DWORD start = GetTickCount();
    SOCKET client;
    sockaddr_in peer = {};
    for (;;) {
        int error;
        {
            LLock lock(ioLock_);
            if (!socket_.valid()) return nullptr;
            int size = sizeof peer;
            client = ::accept(socket_, reinterpret_cast<sockaddr*>(&peer), &size);
            error = WSAGetLastError();
        }
        if (client != INVALID_SOCKET) break;
        // The readable event can come from an earlier network event, so a
        // wait that ends early only means "try again".
        if (error != WSAEWOULDBLOCK || callerStopped()) return nullptr;
        int left = remainingWaitTime(timeout, start);
        if (left == 0) return nullptr;
        readable_.wait(slice(left));
    }
    LSocket* socket = new LSocket;
    socket->adopt(client);
    socket->remoteAddress_ = ntohl(peer.sin_addr.s_addr);
    socket->remotePort_ = ntohs(peer.sin_port);
    if (!socket->selectEvents()) {
        delete socket;
        return nullptr;
    }
    return socket;
}

int LSocket::connect(const char* host, int port, int timeout)
{
    if (hasSocket()) return 1;
    uint32_t address = resolveHost(host);
    if (address == 0 || !open(0)) return 1;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    target.sin_port = htons(static_cast<u_short>(port));
    int result, error;
    {
        LLock lock(ioLock_);
        if (!socket_.valid()) return 1;
        result = ::connect(socket_, reinterpret_cast<sockaddr*>(&target), sizeof target);
        error = WSAGetLastError();
    }
    if (result == SOCKET_ERROR && error != WSAEWOULDBLOCK) {
        WSASetLastError(error);
        reportWinSockError(kConnectFailed, dottedAddress(address).c_str(), port);
        close();
        return 1;
    }
    remoteAddress_ = address;
    remotePort_ = port;
    DWORD start = GetTickCount();
    while (!connected_ && hasSocket() && !callerStopped()) {
        // Counted in whole seconds of the process clock, as everywhere the
        // library retries with a time-out.
        int elapsed = static_cast<int>((GetTickCount() - start) / 1000 * 1000);
        if (timeout >= 0 && elapsed >= timeout) break;
        readable_.wait(slice(timeout < 0 ? -1 : timeout - elapsed + 10));
    }
    if (!connected_) {
        close();
        return 1;
    }
    return 0;
}

uint32_t LSocket::localAddress(int* port)
{
    sockaddr_in address = {};
    int size = sizeof address;
    int result;
    {
        LLock lock(ioLock_);
        result = !socket_.valid() ? SOCKET_ERROR : getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    }
    if (result == SOCKET_ERROR) {
        if (port) *port = 0;
        return 0;
    }
    if (port) *port = ntohs(address.sin_port);
    return ntohl(address.sin_addr.s_addr);
}

bool LSocket::peerHasClosed()
{
    LLock lock(ioLock_);
    if (!socket_.valid()) return true;
    char byte;
    int n = recv(socket_, &byte, 1, MSG_PEEK);
    if (n > 0) return false;
    return n == 0 || WSAGetLastError() != WSAEWOULDBLOCK;
}

bool LSocket::isOpen()
{
    LLock lock(ioLock_);
    return socket_.valid() || !tail_.empty();
}

int LSocket::read(LString& destination, int maximum)
{
    int chunk = maximum < 0 ? kDefaultReadSize : maximum;
    if (chunk == 0) return 0;
    DWORD start = GetTickCount();
    for (;;) {
        {
            LLock lock(ioLock_);
            if (!tail_.empty()) {
                int n = tail_.length() < chunk ? tail_.length() : chunk;
                destination.append(tail_.data(), n);
                tail_.erase(0, n);
                return n;
            }
            if (!socket_.valid()) return 0;
            char* room = destination.reserveTail(chunk);
            int n = recv(socket_, room, chunk, 0);
            if (n == SOCKET_ERROR) n = 0;
            destination.commitTail(n);
            if (n > 0) return n;
        }
        if (callerStopped() || !isOpen()) return 0;
        int left = remainingWaitTime(timeout_, start);
        if (left == 0) return 0;
        readable_.wait(slice(left));
    }
}

int LSocket::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(strlen(static_cast<const char*>(bytes)));
    if (count == 0) return 0;
    int sent = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) writable_.wait(timeout_);
        int n;
        {
            LLock lock(ioLock_);
            if (!socket_.valid()) return sent;
            n = send(socket_, static_cast<const char*>(bytes), count, 0);
        }
        if (n != SOCKET_ERROR) {
            sent += n;
            if (n > 0) break;
        }
    }
    return sent;
}

}  // namespace corvane
