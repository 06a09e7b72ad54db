/*
 * Gives tests raw loopback TCP. connectOnce makes a single attempt, which connect, connectFrom and
 * waitForPort repeat through waitUntil until their deadline. A TcpClient keeps the bytes it
 * receives in pending_: receiveSome adds one chunk at a time, and receiveUntil and
 * receiveUntilClosed hand them out. close() resets the socket, pending_ and closedByPeer_
 * together, so each new connection starts empty.
 */
#include "tests/support/TcpClient.h"

#include <ws2tcpip.h>

namespace corvane::testing {

namespace {

void startWinsock()
{
    // The function-local static runs WSAStartup once per process, whichever entry point comes
    // first.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    return address;
}

SOCKET connectOnce(int port, const char* source = nullptr)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    if (source) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr(source);
        // Port 0 in from lets the system pick the source port; only the source address is chosen
        // here.
        if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            closesocket(s);
            return INVALID_SOCKET;
        }
    }
    sockaddr_in address = loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

int freeTcpPort()
{
    startWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return 0;
    // Binding port 0 makes the system choose a free port, which getsockname then reads back;
    // closing the socket frees that port again for the server.
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    closesocket(s);
    return port;
}

bool waitForPort(int port, Deadline deadline)
{
    startWinsock();
    return waitUntil(
        [port] {
            SOCKET s = connectOnce(port);
            if (s == INVALID_SOCKET) return false;
            closesocket(s);
            return true;
        },
        deadline);
}

TcpClient::TcpClient() { startWinsock(); }

bool TcpClient::connect(int port, Deadline deadline)
{
    close();
    // Each failed attempt leaves socket_ at INVALID_SOCKET, so connected() tells whether any
    // attempt succeeded before the deadline.
    waitUntil([&] { return (socket_ = connectOnce(port)) != INVALID_SOCKET; }, deadline);
    return connected();
}

bool TcpClient::connectFrom(const char* source, int port, Deadline deadline)
{
    close();
    waitUntil([&] { return (socket_ = connectOnce(port, source)) != INVALID_SOCKET; }, deadline);
    return connected();
}

bool TcpClient::send(std::string_view bytes)
{
    // send can accept only part of the buffer, so the loop sends the rest: if 10 of 25 bytes go
    // out, the next call sends the remaining 15.
    while (!bytes.empty() && connected()) {
        int sent = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return bytes.empty();
}

bool TcpClient::receiveSome(Deadline deadline)
{
    if (!connected() || closedByPeer_) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    DWORD ms = deadline.remainingMs();
    // Splits the remaining time into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
    timeval wait{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    // A time-out or a select error returns false without setting closedByPeer_, so a later call
    // can still receive.
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return false;
    char chunk[4096];
    int got = recv(socket_, chunk, sizeof chunk, 0);
    if (got <= 0) {
        // An orderly close or a reset: either way the server is gone.
        closedByPeer_ = true;
        return false;
    }
    pending_.append(chunk, static_cast<size_t>(got));
    return true;
}

std::string TcpClient::receiveUntil(std::string_view wanted, Deadline deadline)
{
    size_t found;
    // The search covers all of pending_ each time, so wanted is found even when it arrived split
    // across two chunks.
    while ((found = pending_.find(wanted)) == std::string::npos) {
        if (!receiveSome(deadline)) {
            // At the deadline or on close, everything gathered is returned without wanted, and
            // pending_ is left empty.
            std::string all;
            all.swap(pending_);
            return all;
        }
    }
    // With pending_ "dir>ls" and wanted ">", found is 3, so "dir>" is returned and "ls" stays for
    // the next call.
    std::string head = pending_.substr(0, found + wanted.size());
    pending_.erase(0, found + wanted.size());
    return head;
}

std::string TcpClient::receiveUntilClosed(Deadline deadline)
{
    while (receiveSome(deadline)) {}
    std::string all;
    all.swap(pending_);
    return all;
}

void TcpClient::close()
{
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    pending_.clear();
    closedByPeer_ = false;
}

}  // namespace corvane::testing
