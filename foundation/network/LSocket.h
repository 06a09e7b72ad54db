// LSocket: a TCP socket (IPv4) whose network events arrive on a thread of
// its own.
//
// The socket object is itself a thread: it waits for the socket's network
// events and turns each into its two events, readable and writable, which
// readers and writers wait on. Reads and writes never block inside Winsock,
// so every wait goes through LEvent and ends when the waiting library
// thread is asked to stop. Only the event thread closes a socket whose
// thread runs; close asks it to.
//
// Sockets made by accept and connect are streams: read, write and the time-
// out (0 at first, so a read returns promptly) work on the connection.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/threads/LEvent.h"
#include "foundation/streams/LStream.h"
#include "foundation/threads/LThread.h"
#include "foundation/network/LSocketHandle.h"
#include "foundation/network/LWinsockUser.h"

namespace corvane {

class LSocket : public LThread, public LStream {
public:
    // A Winsock SOCKET, kept apart from winsock2.h, which must come before
    // windows.h in every file that includes it.
    using SocketHandle = SocketTraits::Value;
    static constexpr SocketHandle kNoSocket = SocketTraits::kNone;
    static constexpr uint32_t kAnyAddress = 0;                // INADDR_ANY
    static constexpr uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

    LSocket();
    ~LSocket() override;

    // Creates a TCP socket bound to bindAddress and port (0: any port) and
    // starts the event thread. A port that cannot be bound is not reported.
    bool open(int port, uint32_t bindAddress = kAnyAddress);
    // The first port of first .. first + count - 1 that can be bound and
    // listened on, or 0.
    int listenRange(int firstPort, int count, uint32_t bindAddress = kAnyAddress);
    // The next client as a new socket that the caller owns, or null when
    // none came within timeout ms (-1: for ever) or the calling library
    // thread was asked to stop.
    LSocket* accept(int timeout);
    // 0 when connected within timeout ms, 1 when not (the socket is then
    // closed again). Fails at once on a socket that is already open.
    int connect(const char* host, int port, int timeout);
    // getsockname: the local address in host order; the port when asked.
    uint32_t localAddress(int* port = nullptr);
    // Ends the event thread, which closes the socket, and waits for it.
    void close() override;

    bool hasSocket() const { return hasSocket_; }
    // Whether the peer has closed its side, asked of the system itself
    // (the event thread learns it a little later): a connected socket with
    // nothing left to read whose peer has sent its end. Never waits.
    bool peerHasClosed();
    bool isConnected() const { return connected_; }
    uint32_t remoteAddress() const { return remoteAddress_; }
    int remotePort() const { return remotePort_; }
    LEvent& readable() { return readable_; }
    LEvent& writable() { return writable_; }

    // The stream side. read appends what came (up to maximum, 1000 bytes
    // when maximum < 0) and waits up to the time-out for at least one byte.
    // write sends at most once more after waiting for the socket to become
    // writable, and does not continue a partial send.
    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    using LStream::write;
    // Also true while bytes that came before the peer closed wait to be read.
    bool isOpen() override;
    HANDLE readableEvent() override { return readable_.handle(); }
    HANDLE writableEvent() override { return writable_.handle(); }
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }

    // The event loop.
    void run() override;

private:
    bool bindNew(int port, uint32_t bindAddress);
    bool selectEvents();
    void adopt(SocketHandle socket);
    void closeHandle();
    bool callerStopped() const;

    LWinsockUser winsock_;
    std::atomic<uint32_t> remoteAddress_{0};
    std::atomic<int> remotePort_{0};
    LNetworkEvent networkEvent_{nullptr, "WSACloseEvent() failed"};
    LEvent readable_;
    LEvent writable_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> closing_{false};
    int timeout_ = 0;
    // Guards the socket handle while it is used, and the tail. Only the
    // event thread closes the socket while that thread runs, so the thread
    // itself uses it without the lock.
    LCriticalSection ioLock_;
    LSocketHandle socket_{kNoSocket, "closesocket() failed"};
    std::atomic<bool> hasSocket_{false};
    // What had arrived when the peer closed, kept for the readers.
    LString tail_;
};

// Socket handles open now in LSocket objects.
int openSocketCount();

}  // namespace corvane
