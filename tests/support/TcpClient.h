#pragma once
// A telnet-side client for tests: raw bytes in and out over loopback TCP,
// no option handling of its own, so a test sees exactly what the server
// sends (negotiation included) and sends exactly what it means to.

#include <winsock2.h>

#include "tests/support/Deadline.h"

#include <string>
#include <string_view>

namespace corvane::testing {

// A port on 127.0.0.1 that nobody listened on a moment ago (0 on failure).
int freeTcpPort();

// Waits until something accepts connections on 127.0.0.1:port.
bool waitForPort(int port, Deadline deadline = Deadline());

class TcpClient {
public:
    TcpClient();
    ~TcpClient() { close(); }

    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Connects to 127.0.0.1:port, retrying until the deadline (the server
    // may still be opening its port).
    bool connect(int port, Deadline deadline = Deadline());
    // The same from another loopback address of this computer (for example
    // "127.0.0.2"), which the server sees as a client of its own.
    bool connectFrom(const char* source, int port, Deadline deadline = Deadline());
    // The socket, for tests that send on their own terms (without waiting).
    SOCKET handle() const { return socket_; }
    bool send(std::string_view bytes);

    // Receives until `wanted` has arrived, the peer closes or the deadline
    // passes. Returns what arrived up to and including `wanted`, keeping
    // the rest for the next call; without `wanted`, returns all of it.
    std::string receiveUntil(std::string_view wanted, Deadline deadline = Deadline());

    // Receives until the peer closes or the deadline passes; returns all
    // that arrived. Check closedByPeer() for which it was.
    std::string receiveUntilClosed(Deadline deadline = Deadline());

    bool closedByPeer() const { return closedByPeer_; }
    bool connected() const { return socket_ != INVALID_SOCKET; }
    void close();

private:
    // Appends what arrives within the deadline; false at the deadline or
    // when the peer has closed.
    bool receiveSome(Deadline deadline);

    SOCKET socket_ = INVALID_SOCKET;
    std::string pending_;
    bool closedByPeer_ = false;
};

}  // namespace corvane::testing
