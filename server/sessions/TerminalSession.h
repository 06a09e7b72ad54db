// TerminalSession: the shared terminal of a listen port. Several telnet
// clients see each other's typing; nothing runs behind them.
//
// The first client owns the session: it passes the access check, its
// connection's thread runs the session, and when it leaves everybody else
// is dropped. While the session runs the port's record names it, so that
// the listen port hands later clients to it instead of making connections
// of their own; they join without negotiation or login.
//
// One polling loop serves the clients round-robin, one read of at most
// 1000 bytes per 50 ms pass, so a client that floods gets no more turns
// than one that types. What is read goes to every other client, and back to
// the typist when its echo setting says so. A receiver gets ten attempts,
// 50 ms apart, to take the bytes; after that they are lost for it. The
// attempts to all receivers run side by side, so a client that stopped
// reading costs a pass at most half a second however many of them there
// are, and they run outside the session lock: joining clients and the
// operator's windows never wait for a client that does not read.
#pragma once

#include <memory>

#include "foundation/text/LPtrArray.h"
#include "foundation/threads/LEvent.h"
#include "server/telnet/TelnetClientStream.h"
#include "server/telnet/TelnetOptions.h"

namespace corvane {

class Connection;
class LFont;
class LSocket;
class PortRecord;

// One client of a shared terminal, as the session reads and writes it.
// Every byte from or to the client goes through read and write, and so
// through the client's telnet stream: commands are taken out and answered,
// and a UTF-8 client is converted.
class TerminalClient {
public:
    // Takes the socket. `stream`: the client's stream when it has one
    // already (the first client's, from its admission; borrowed); otherwise
    // the client gets its own, in the port's `charset`. A joining client
    // negotiated nothing, so its options start at their defaults.
    TerminalClient(LSocket* socket, LStream* stream, int charset);
    ~TerminalClient();
    TerminalClient(const TerminalClient&) = delete;
    TerminalClient& operator=(const TerminalClient&) = delete;

    // Appends what the client has sent, up to `maximum` bytes, without
    // waiting. Returns the number appended.
    int read(LString& destination, int maximum);
    // One attempt to send `count` bytes; returns how many went.
    int write(const char* bytes, int count);
    // Open while the connection is, or while what the client sent before it
    // left is still unread.
    bool isOpen();
    // Whether bytes can still reach the client: false once its connection
    // has closed, even while its last bytes wait to be read.
    bool canReceive() const;
    LSocket* socket() const { return socket_; }

    // The CR to CR LF conversion of this client's text: an LF that follows
    // a CR in the client's next read is not doubled.
    void convertLineEnds(LString& text);

private:
    LSocket* socket_;
    TelnetOptionState options_;
    int supressGA_ = 0;
    // A shared terminal has no program to interrupt.
    LString interruptKey_;
    std::unique_ptr<TelnetClientStream> ownStream_;
    LStream* stream_;
    bool endedWithCr_ = false;
};

class TerminalSession {
public:
    explicit TerminalSession(Connection& connection);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The whole session, from the first client's access check to the end.
    void run();

private:
    bool start();
    bool pass();
    void adoptJoinedClients();
    // Drops the clients that have left and whose last text has been read.
    // False when the first client is among them.
    bool dropLeftClients();
    // Removes the client at `index` from the list and destroys it.
    void drop(int index);
    void relay(int senderIndex, TerminalClient& sender, const LString& received);
    bool showReceived(int senderIndex, const LString& received, const LString& converted);
    bool echoesTo(int index) const;
    bool showsFrom(int index) const;
    const LFont& styleOf(int index) const;
    void deliver(const LPtrArray& receivers, const LString& bytes);
    void claimPort();
    void releasePort();
    void end();

    Connection& connection_;
    PortRecord& record_;
    // TerminalClient, owned; index 0 is the first client. Changed only by
    // the session's thread, under the session lock.
    LPtrArray clients_;
    // The client read last.
    int turn_ = -1;
    // Whether the port's record names this session.
    bool claimed_ = false;
    // The pauses between passes and between write attempts; they end early
    // when the session is asked to stop.
    LEvent pause_;
};

}  // namespace corvane
