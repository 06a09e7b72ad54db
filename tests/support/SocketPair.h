// Connected loopback sockets for the socket tests.
#pragma once

#include <memory>

#include "foundation/network/LSocket.h"

namespace corvane::testing {

// Where the socket tests look for free ports; each listenRange tries a
// window of them, so ports taken by other programs do no harm.
constexpr int kTestPortBase = 47200;
constexpr int kTestPortWindow = 200;
constexpr int kConnectTimeout = 5000;

// A listening socket, a client connected to it and the server's end.
struct SocketPair {
    LSocket listening;
    LSocket client;
    std::unique_ptr<LSocket> server;
    int port = 0;

    bool connect()
    {
        port = listening.listenRange(kTestPortBase, kTestPortWindow, LSocket::kLoopbackAddress);
        if (port == 0 || client.connect("127.0.0.1", port, kConnectTimeout) != 0) return false;
        server.reset(listening.accept(kConnectTimeout));
        return server != nullptr;
    }
};

}  // namespace corvane::testing
