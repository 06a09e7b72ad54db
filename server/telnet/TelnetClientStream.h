// TelnetClientStream: the client as a session reads and writes it once the
// start-up negotiation is over.
//
// It sits on the client's socket and does two things a session should not
// have to think about: Telnet commands are taken out of what the client
// sends (and answered), and a client on a UTF-8 terminal talks UTF-8 while
// the session, the program and the log keep working in Shift-JIS.
#pragma once

#include "foundation/streams/LStream.h"
#include "foundation/text/LCharsetConverter.h"
#include "server/telnet/TelnetCommandFilter.h"

namespace corvane {

// The client's character set, a port setting.
enum ClientCharset { kClientBytesAsTheyAre = 0, kClientUtf8 = 1 };

class TelnetClientStream : public LStream {
public:
    // `socket` and `options` are borrowed and outlive the stream.
    TelnetClientStream(LStream* socket, TelnetOptionState& options, const LString& interruptKey, int charset);
    TelnetClientStream(const TelnetClientStream&) = delete;
    TelnetClientStream& operator=(const TelnetClientStream&) = delete;

    // Reads up to `maximum` bytes from the socket and appends the client's
    // data among them. Returns the data bytes appended. A read that brought
    // only commands reads again; with a time-out (a session loop) only so
    // often: a client that sends nothing but commands (an endless NOP
    // stream, a subnegotiation that never ends) gets 0 back after a bounded
    // amount of work, so the session returns to its loop. Without one (a
    // line reader waiting for the client) it reads on until data comes.
    int read(LString& destination, int maximum = -1) override;
    // Puts data back in front of what the client sends next: what a line
    // reader (the login, the configuration mode) read past its last line
    // belongs to whoever reads after it. Session bytes, already filtered.
    void unread(const LString& bytes);
    // Raw bytes the client sent before the stream existed (typed during
    // the negotiation): read next, through the filter and the conversion.
    void unreadRaw(const LString& bytes) { rawPending_.append(bytes); }
    // Writes session text, converted for the client, with every data byte
    // 0xFF doubled (IAC IAC), as Telnet wants it. Returns `count` when
    // it was taken (converted text the socket could not take yet is kept
    // and goes first next time), so callers keep counting in their own
    // bytes; 0 while earlier text still waits.
    int write(const void* bytes, int count = -1) override;
    using LStream::write;

    bool isOpen() override { return socket_->isOpen() || !putBack_.empty() || !rawPending_.empty(); }
    void close() override { socket_->close(); }
    void flush() override { socket_->flush(); }
    HANDLE readableEvent() override { return socket_->readableEvent(); }
    HANDLE writableEvent() override { return socket_->writableEvent(); }
    void setTimeout(int milliseconds) override { socket_->setTimeout(milliseconds); }
    int getTimeout() override { return socket_->getTimeout(); }

    // Sends the answers that had to wait until the session handled the data
    // before them (the timing mark after an interrupt).
    void sendDeferredReplies();
    LStream* socket() const { return socket_; }

private:
    // Sends what is left of converted text; true when nothing is left.
    bool sendUnsent();

    LStream* socket_;
    TelnetCommandFilter filter_;
    bool utf8_;
    LCharsetConverter fromClient_;
    LCharsetConverter toClient_;
    LString deferred_;
    LString unsent_;
    LString putBack_;
    LString rawPending_;
};

}  // namespace corvane
