// The channel between a shell session in the server and its console relay
// (CorvdCon): one loopback TCP connection carrying messages both ways.
//
// A message is two values in the configuration transfer format: a kind,
// whose first byte names the message, and data, any bytes. Each side opens a
// reader and a writer over the same socket. Every message is sent after a
// probe that writes a single line feed with no waiting: a peer that has gone
// is found without blocking, and the line feed, being white space, is
// skipped by the reader.
#pragma once

#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LTimedStream.h"
#include "foundation/config/LTransferContext.h"
#include "channel/RelayProtocol.h"

namespace corvane {

// One direction of the channel: a transfer context on a buffered stream on
// a timed stream (5000 ms) on the socket. While it exists the socket's own
// time-out is 100 ms; it is restored when the stream goes, so a reader and a
// writer over one socket are destroyed in the reverse order of creation.
class RelayTransferStream {
public:
    enum Mode { kReader, kWriter };
    static constexpr int kTransferTimeout = 5000;
    static constexpr int kSocketTimeout = 100;

    // The socket is borrowed. Waits end early when the calling library
    // thread is asked to stop.
    RelayTransferStream(LStream* socket, Mode mode);
    ~RelayTransferStream();
    RelayTransferStream(const RelayTransferStream&) = delete;
    RelayTransferStream& operator=(const RelayTransferStream&) = delete;

    // Writes kind and data (n < 0: up to the terminating 0). False on a
    // transfer failure: bytes that could not be delivered in time count as
    // an error of the context.
    bool send(const char* kind, const char* data, int n = -1);
    bool send(const char* kind, const LString& data) { return send(kind, data.data(), data.length()); }
    // Reads kind and data. False on a transfer failure.
    bool receive(LString& kind, LString& data);

    // Errors of the context so far; after the first, nothing more moves.
    int errors() const { return context_.errors; }
    LStream* socket() const { return socket_; }

private:
    friend bool probeWritable(RelayTransferStream& writer);
    friend bool messageReady(RelayTransferStream& reader);

    // The time-outs of the timed stream and the socket, both at once.
    void setTimeouts(int timed, int socket);

    LStream* socket_;
    int savedSocketTimeout_;
    LTimedStream timed_;
    LBufferedStream buffered_;
    LTransferContext context_;
};

// Writes one line feed without waiting: true when the socket took it.
bool probeWritable(RelayTransferStream& writer);
// True when the next byte after white space has arrived and begins a value.
// Does not wait.
bool messageReady(RelayTransferStream& reader);

}  // namespace corvane
