// LSocketChannel: an LChannel over a loopback TCP connection, named by its
// port number.
//
// Channel ports are handed out from a process-wide counter from 5900
// upwards, each server trying the 100 ports from its own; the counter goes
// back to 5900 after 6000, so a long-running server keeps to its window.
// The server end listens on 127.0.0.1 only: the channel carries what a
// client types into its shell, which no other machine may pick up.
#pragma once

#include "foundation/streams/LChannel.h"
#include "foundation/text/LString.h"

namespace corvane {

class LSocket;

class LSocketChannel : public LChannel {
public:
    static constexpr int kFirstPort = 5900;
    static constexpr int kLastPort = 6000;
    static constexpr int kPortWindow = 100;

    LSocketChannel() = default;
    ~LSocketChannel() override;
    LSocketChannel(const LSocketChannel&) = delete;
    LSocketChannel& operator=(const LSocketChannel&) = delete;

    const char* createServer() override;
    int acceptClient(int timeout) override;
    int connectServer(const char* name, int timeout) override;

    // On the connected socket; with none, nothing moves and isOpen is false.
    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    using LStream::write;
    bool isOpen() override;
    void close() override;
    HANDLE readableEvent() override;
    HANDLE writableEvent() override;
    void setTimeout(int milliseconds) override;
    int getTimeout() override;

    const LString& name() const { return name_; }
    LSocket* socket() const { return connected_; }
    LSocket* listeningSocket() const { return listening_; }

private:
    LString name_;
    LSocket* listening_ = nullptr;  // owned; null after acceptClient
    LSocket* connected_ = nullptr;  // owned
};

// The process-wide channel port counter: takeChannelPort returns the next
// port and moves on; setNextChannelPort lets tests choose where it stands.
int takeChannelPort();
void setNextChannelPort(int port);

}  // namespace corvane
