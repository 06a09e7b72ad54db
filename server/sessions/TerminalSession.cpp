#include "server/sessions/TerminalSession.h"

#include "foundation/network/LSocket.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ThreadMessages.h"
#include "foundation/text/LIntArray.h"
#include "toolkit/windows/LNoticeWindow.h"
#include "server/app/ServerWindow.h"
#include "server/ports/Connection.h"
#include "server/ports/Traffic.h"
#include "server/sessions/Sessions.h"
#include "server/telnet/ClientAdmission.h"

namespace corvane {

namespace {

constexpr int kReadSize = 1000;
constexpr int kPassMs = 50;
constexpr int kWriteAttempts = 10;
constexpr int kRetryMs = 50;
constexpr int kNoticeSeconds = 5;
// A slot of the client list that holds no client.
constexpr int kEmptySlotError = 1140;

}  // namespace

TerminalClient::TerminalClient(LSocket* socket, LStream* stream, int charset) : socket_(socket), stream_(stream)
{
    if (!stream_) {
        options_.supressGA = &supressGA_;
        ownStream_ = std::make_unique<TelnetClientStream>(socket_, options_, interruptKey_, charset);
        stream_ = ownStream_.get();
    }
    // Reads must not wait: one slow client would hold up every other's
    // turn. The pass itself paces the loop.
    socket_->setTimeout(0);
}

TerminalClient::~TerminalClient()
{
    ownStream_.reset();
    delete socket_;
}

int TerminalClient::read(LString& destination, int maximum) { return stream_->read(destination, maximum); }

int TerminalClient::write(const char* bytes, int count) { return stream_->write(bytes, count); }

bool TerminalClient::isOpen() { return socket_->isOpen(); }

bool TerminalClient::canReceive() const { return socket_->hasSocket(); }

void TerminalClient::convertLineEnds(LString& text)
{
    // The LF that completes a CR LF split between two reads already went
    // out with the CR.
    if (endedWithCr_ && !text.empty() && text.charAt(0) == '\n') text.erase(0, 1);
    endedWithCr_ = !text.empty() && text.lastChar() == '\r';
    text.crToCrlf();
}

TerminalSession::TerminalSession(Connection& connection) : connection_(connection), record_(connection.record()) {}

TerminalSession::~TerminalSession() { clients_.deleteAll<TerminalClient>(); }

void TerminalSession::run()
{
    // Outside the session lock: the first client may sit at "login: " for
    // as long as it likes.
    if (!admitClient(connection_)) return;
    if (start()) {
        while (pass()) {
            if (threadMessageCount() > 0) showThreadMessages(kNoticeSeconds);
        }
    }
    end();
}

bool TerminalSession::start()
{
    // The stream first: it is the socket's until the socket is taken.
    LStream* stream = connection_.client();
    LSocket* first = connection_.takeSocket();
    if (!first) return false;
    {
        LLock hold(connection_.lock());
        clients_.append(new TerminalClient(first, stream == first ? nullptr : stream, record_.clientCharset));
    }
    claimPort();
    {
        ServerWindowUse window;
        if (window) window->addConnection(connection_);
    }
    connection_.activeF = 1;
    return true;
}

// The port's record names the session that later clients join. Two first
// clients that arrive together (the second before the first has passed its
// access check) each get a session, and only one can be named; the other
// serves its own clients and tries again at every pass, so that once the
// named one has ended, later clients join the one that is left instead of
// starting a third.
void TerminalSession::claimPort()
{
    if (claimed_) return;
    connection_.withSourceRecord([&](PortRecord& port) {
        LLock hold(port.lock);
        if (port.terminalSession) return;
        port.terminalSession = &connection_;
        claimed_ = true;
    });
}

// After this no client can join any more: the listen port joins a client
// under the record's lock, and only while the record names the session. A
// port the operator has deleted meanwhile has nobody left to join.
void TerminalSession::releasePort()
{
    if (!claimed_) return;
    connection_.withSourceRecord([&](PortRecord& port) {
        LLock hold(port.lock);
        if (port.terminalSession == &connection_) port.terminalSession = nullptr;
    });
    claimed_ = false;
}

// Clients that joined since the last pass move from the connection, where
// the listen port puts them, to the end of the list. Under the session lock.
void TerminalSession::adoptJoinedClients()
{
    LPtrArray& joined = connection_.joinedClients();
    for (int i = 0; i < joined.count(); ++i) {
        if (auto* socket = joined.get<LSocket>(i))
            clients_.append(new TerminalClient(socket, nullptr, record_.clientCharset));
    }
    joined.clear();
}

bool TerminalSession::pass()
{
    pause_.wait(kPassMs);
    if (connection_.stopRequested()) return false;
    connection_.takeRecordEdit();
    claimPort();
    if (!dropLeftClients()) return false;
    int index;
    TerminalClient* sender;
    {
        LLock hold(connection_.lock());
        adoptJoinedClients();
        if (clients_.empty()) return false;
        turn_ = turn_ + 1 < clients_.count() ? turn_ + 1 : 0;
        index = turn_;
        sender = clients_.get<TerminalClient>(index);
    }
    if (!sender) {
        reportInternalError(kEmptySlotError);
        return true;
    }
    if (!sender->isOpen()) {
        drop(index);
        // The session belongs to the first client.
        return index != 0;
    }
    LString received;
    if (sender->read(received, kReadSize) <= 0) return true;
    relay(index, *sender, received);
    return true;
}

// Each client's turn comes only once a round, and a round of many clients
// takes seconds: one that has left is dropped at the next pass instead, so
// that the session never keeps sending to the gone, and ends as soon as its
// first client has left.
bool TerminalSession::dropLeftClients()
{
    for (int i = clients_.count() - 1; i >= 0; --i) {
        auto* client = clients_.get<TerminalClient>(i);
        if (!client || client->isOpen()) continue;
        drop(i);
        if (i == 0) return false;
    }
    return true;
}

// Only this thread removes clients, so pointers taken under the lock stay
// good outside it.
void TerminalSession::drop(int index)
{
    TerminalClient* client;
    {
        LLock hold(connection_.lock());
        client = static_cast<TerminalClient*>(clients_.removeAt(index));
        // The next turn is the client that moved into the freed slot.
        if (index <= turn_) --turn_;
    }
    if (!client) return;
    if (index == 0) connection_.forgetSocket(client->socket());
    delete client;
}

void TerminalSession::relay(int senderIndex, TerminalClient& sender, const LString& received)
{
    LString converted(received);
    sender.convertLineEnds(converted);
    LPtrArray receivers;
    bool crlf;
    bool inputCounted;
    bool firstReceives = false;
    {
        LLock hold(connection_.lock());
        inputCounted = showReceived(senderIndex, received, converted);
        crlf = record_.crlfCnvF != 0;
        for (int i = 0; i < clients_.count(); ++i) {
            auto* client = clients_.get<TerminalClient>(i);
            if (!client) {
                reportInternalError(kEmptySlotError);
                continue;
            }
            if (i == senderIndex && !echoesTo(i)) continue;
            receivers.append(client);
            if (i == 0) firstReceives = true;
        }
    }
    const LString& bytes = crlf ? converted : received;
    if (firstReceives) connection_.outputBytes += static_cast<uint32_t>(bytes.length());
    // Outside the session lock: the list window may need the GUI thread,
    // which may itself be waiting for the lock to hand over a joining client.
    if (inputCounted || firstReceives) {
        ServerWindowUse window;
        if (window && inputCounted) window->updateCounters(connection_, 1);
        if (window && firstReceives) window->updateCounters(connection_, 2);
    }
    deliver(receivers, bytes);
}

// Under the session lock. Hexadecimal display shows the bytes as they came;
// text display shows line ends the window understands. True when the input
// counter grew: it counts the first client's text, and only while the
// window shows text.
bool TerminalSession::showReceived(int senderIndex, const LString& received, const LString& converted)
{
    bool show = showsFrom(senderIndex);
    const LFont& font = styleOf(senderIndex);
    if (record_.binaryDspF) {
        showTraffic(connection_, received.data(), received.length(), show, font);
        return false;
    }
    showTraffic(connection_, converted.data(), converted.length(), show, font);
    if (senderIndex != 0) return false;
    connection_.inputBytes += static_cast<uint32_t>(received.length());
    return true;
}

// The first two clients may have settings of their own; everybody else,
// and either of them when told to copy the defaults, uses the port's.
bool TerminalSession::echoesTo(int index) const
{
    if (index == 0 && !record_.copyDefault1) return record_.echoF1 != 0;
    if (index == 1 && !record_.copyDefault2) return record_.echoF2 != 0;
    return record_.echoF != 0;
}

// The defaults are the pair the terminal port's settings dialog edits under
// "デフォルト": flagStdout and fontStdout.
bool TerminalSession::showsFrom(int index) const
{
    if (index == 0 && !record_.copyDefault1) return record_.flag1st != 0;
    if (index == 1 && !record_.copyDefault2) return record_.flag2nd != 0;
    return record_.flagStdout != 0;
}

const LFont& TerminalSession::styleOf(int index) const
{
    if (index == 0 && !record_.copyDefault1) return record_.font1st;
    if (index == 1 && !record_.copyDefault2) return record_.font2nd;
    return record_.fontStdout;
}

// Every receiver gets up to ten attempts, in list order within an attempt,
// with one pause after each round that left bytes behind. What a receiver
// has not taken by then is lost for it.
void TerminalSession::deliver(const LPtrArray& receivers, const LString& bytes)
{
    if (bytes.empty()) return;
    LIntArray sent;
    for (int i = 0; i < receivers.count(); ++i) sent.append(0);
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        bool left = false;
        for (int i = 0; i < receivers.count(); ++i) {
            int done = sent.at(i);
            if (done == bytes.length()) continue;
            auto* client = receivers.get<TerminalClient>(i);
            // A client that has gone takes nothing; it is dropped at the
            // next pass.
            if (!client->canReceive()) {
                sent.set(i, bytes.length());
                continue;
            }
            int written = client->write(bytes.data() + done, bytes.length() - done);
            if (written > 0) sent.set(i, done + written);
            if (sent.at(i) < bytes.length()) left = true;
        }
        if (!left || attempt == kWriteAttempts) return;
        pause_.wait(kRetryMs);
        if (connection_.stopRequested()) return;
    }
}

void TerminalSession::end()
{
    releasePort();
    LPtrArray leaving;
    {
        LLock hold(connection_.lock());
        adoptJoinedClients();
        for (int i = 0; i < clients_.count(); ++i) leaving.append(clients_.at(i));
        clients_.clear();
    }
    for (int i = 0; i < leaving.count(); ++i) {
        auto* client = leaving.get<TerminalClient>(i);
        if (!client) continue;
        if (i == 0) connection_.forgetSocket(client->socket());
        delete client;
    }
}

void runTerminalSession(Connection& connection)
{
    TerminalSession session(connection);
    session.run();
}

}  // namespace corvane
