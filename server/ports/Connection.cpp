/*
 * Runs each accepted client on its own self-deleting thread and keeps every live connection in a
 * process-wide registry. The constructor copies the settings and the port's record, opens the
 * communication window when the record asks for one, prints the connect line and registers; the
 * destructor marks the connection ending, waits for holders, tears down window, socket and copies,
 * and unregisters last. linkLock_ guards the socket and window pointers, publishedLock_ the record
 * copy the operator edits, and the registry lock the lookups from other threads, which skip
 * connections that have begun to end.
 */
#include "server/ports/Connection.h"

#include "foundation/reporting/ReportChannels.h"
#include "foundation/network/HostAddress.h"
#include "server/app/ConnectionWindow.h"
#include "server/app/ServerWindow.h"
#include "server/sessions/Sessions.h"

namespace corvane {

namespace {

constexpr const char* kConnectedLine = "%s がポート %d に接続しました\n";
constexpr const char* kDisconnectedLine = "%s がポート %d から切断しました\n";
constexpr const char* kDisconnectingTitle = "切断中";
constexpr int kEndPollMs = 10;

// Never destroyed: connection threads may still end after the exit routine.
LCriticalSection& registryLock()
{
    // Allocated once and never freed, so a connection thread ending after static destruction can
    // still lock it.
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

// Exists only while there are connections.
LPtrArray* gConnections = nullptr;

void registerConnection(Connection* connection)
{
    LLock hold(registryLock());
    // Created by the first registration and deleted by the last removal, so a null pointer means
    // no connections at all.
    if (!gConnections) gConnections = new LPtrArray;
    gConnections->append(connection);
}

void unregisterConnection(Connection* connection)
{
    LLock hold(registryLock());
    if (!gConnections) return;
    gConnections->remove(connection);
    if (gConnections->empty()) {
        delete gConnections;
        gConnections = nullptr;
    }
}

}  // namespace

void printClientLine(bool connected, uint32_t peerAddress, int portNo)
{
    printMessage(connected ? kConnectedLine : kDisconnectedLine, dottedAddress(peerAddress).c_str(), portNo);
}

bool Connection::create(LSocket* socket, PortRecord& source, ServerConfig& config, uint32_t localAddress,
                        uint32_t peerAddress)
{
    auto* connection = new Connection(socket, source, config, localAddress, peerAddress);
    // Once start succeeds the thread owns the connection; on failure nothing else refers to it, so
    // it is deleted here.
    if (connection->start(true)) return true;
    // Its thread would have destroyed it; the connection ends right here.
    delete connection;
    return false;
}

Connection::Connection(LSocket* socket, PortRecord& source, ServerConfig& config, uint32_t localAddress,
                       uint32_t peerAddress)
    : config_(config),
      configShare_(config.weak_from_this().lock()),
      sourceId_(source.id.value()),
      localAddress_(localAddress),
      settings_(new Settings),
      record_(new PortRecord),
      published_(new PortRecord),
      peerAddress_(peerAddress),
      socket_(socket),
      firstSocket_(socket)
{
    // All copies are made before registerConnection, so no other thread reaches the connection
    // through the registry while they are being filled.
    copySettings(config.settings(), *settings_);
    copyPortRecord(source, *record_);
    // published_ starts equal to record_, so getRecordCopy before any edit returns the
    // connect-time record.
    copyPortRecord(*record_, *published_);
    {
        LLock hold(source.lock);
        portNo_ = source.portNo;
    }
    if (record_->openWindowF) {
        ServerWindowUse window;
        if (window) commWindow_ = window->createCommWindow(*this);
    }
    printClientLine(true, peerAddress_, portNo_);
    registerConnection(this);
}

Connection::~Connection()
{
    {
        LLock hold(registryLock());
        // Set under the registry lock, so withLiveConnection, withHeldConnection,
        // forceDisconnectAt and connectedClientCount, which test it under that lock, stop handing
        // out this connection from here on.
        ending_ = true;
    }
    // The GUI thread may be copying our record: nothing is freed under it.
    while (holds_ > 0) Sleep(kEndPollMs);
    ConnectionWindow* window;
    {
        LLock hold(linkLock_);
        // Taken out under the link lock, so showInWindow and openCommWindow cannot reach the
        // window once release is called.
        window = commWindow_;
        commWindow_ = nullptr;
    }
    {
        ServerWindowUse frame;
        if (frame) frame->removeConnection(*this);
    }
    // The window goes on the GUI thread, which owns it.
    if (window) window->release();

    printClientLine(false, peerAddress_, record_->portNo);

    // The stream only borrows the socket.
    clientStream_.reset();
    LSocket* socket;
    {
        LLock hold(linkLock_);
        socket = socket_;
        socket_ = nullptr;
        firstSocket_ = nullptr;
    }
    delete socket;
    delete settings_;
    delete record_;
    delete published_;
    // The joined clients belong to the connection and are freed with it.
    joinedClients_.deleteAll<LSocket>();
    // Last: an empty registry promises that every connection has finished.
    unregisterConnection(this);
}

void Connection::runSession()
{
    // Dispatches on the session's own copy, so a port type changed by the operator after connect
    // does not affect this connection.
    switch (record_->portType) {
    case kPortShell: runShellSession(*this); break;
    case kPortSerial: runSerialSession(*this); break;
    default: runTerminalSession(*this); break;
    }
}

bool Connection::withSourceRecord(const std::function<void(PortRecord&)>& action)
{
    // The port is looked up by identity each time, so a deleted port yields false rather than a
    // dangling reference.
    return config_.withPort(sourceId_, action);
}

bool Connection::withAccount(const std::function<void(AccountRecord&)>& action)
{
    // With no login accountId is kNone, which withAccount rejects at once.
    return config_.settings().withAccount(accountId, action);
}

void Connection::openCommWindow()
{
    ConnectionWindow* stale;
    {
        LLock hold(linkLock_);
        // A window that is not ready is dropped and replaced; one that is ready is only brought
        // forward.
        if (commWindow_ && commWindow_->isReady()) {
            commWindow_->restoreAndFocus();
            return;
        }
        stale = commWindow_;
        commWindow_ = nullptr;
    }
    // The stale window is deleted and the new one created outside the link lock; only storing the
    // new pointer happens under it.
    delete stale;
    ConnectionWindow* fresh = nullptr;
    {
        ServerWindowUse window;
        if (window) fresh = window->createCommWindow(*this);
    }
    if (!fresh) return;
    {
        LLock hold(linkLock_);
        commWindow_ = fresh;
    }
    fresh->restoreAndFocus();
}

void Connection::forceDisconnect()
{
    LLock hold(linkLock_);
    if (commWindow_) commWindow_->setCaption(kDisconnectingTitle);
    // Once a terminal session has taken socket_, firstSocket_ is what remains to close; if
    // forgetSocket cleared both, only the stop request is left.
    LSocket* target = socket_ ? socket_ : firstSocket_;
    if (target) target->close();
    // A session that goes on without its client (contWoClient) would not
    // notice the closed socket: ask it to stop as well, without waiting.
    stop(0);
}

PortRecord* Connection::getRecordCopy()
{
    // Allocated before the lock is taken, so the locked section is only the copy; the caller
    // deletes the result.
    auto* copy = new PortRecord;
    LLock hold(publishedLock_);
    copyPortRecord(*published_, *copy);
    return copy;
}

void Connection::setRecord(PortRecord& record)
{
    {
        LLock hold(publishedLock_);
        copyPortRecord(record, *published_);
        // Marks a pending edit for takeRecordEdit; several setRecord calls before the session
        // takes one simply overwrite published_, and the last wins.
        edited_ = true;
    }
    // A session waiting for its peers takes the edit now.
    wake();
}

bool Connection::takeRecordEdit()
{
    LLock hold(publishedLock_);
    if (!edited_) return false;
    edited_ = false;
    // What the negotiation agreed stays as it was.
    int supressGA = record_->supressGA;
    copyPortRecord(*published_, *record_);
    record_->supressGA = supressGA;
    return true;
}

void Connection::joinClient(LSocket* socket)
{
    wake();
    LLock hold(lock_);
    // The joined-clients list is appended to under the session lock, which guards that list for
    // the session.
    joinedClients_.append(socket);
}

bool Connection::acceptsJoiners()
{
    LLock hold(linkLock_);
    // A first socket already forgotten through forgetSocket also means no more joiners.
    return firstSocket_ && !firstSocket_->peerHasClosed();
}

LStream* Connection::client()
{
    // Once the Telnet stream exists every read and write goes through it; before that, the bare
    // socket.
    if (clientStream_) return clientStream_.get();
    return socket_;
}

void Connection::startClientStream(const PortRecord& record)
{
    // Made at most once, and only while the connection still holds its socket; later calls do
    // nothing.
    if (!socket_ || clientStream_) return;
    // The negotiation pointed at its own copy of the record, which is gone
    // when the session runs.
    negotiatedSupressGA_ = record.supressGA;
    // Points the options at an int the connection owns, so later DO/DONT answers land in storage
    // that lives as long as the stream.
    telnetOptions_.supressGA = &negotiatedSupressGA_;
    clientStream_ =
        std::make_unique<TelnetClientStream>(socket_, telnetOptions_, record.ctrlBreakKey, record.clientCharset);
}

LSocket* Connection::takeSocket()
{
    LLock hold(linkLock_);
    LSocket* socket = socket_;
    socket_ = nullptr;
    return socket;
}

void Connection::forgetSocket(LSocket* socket)
{
    LLock hold(linkLock_);
    // Each pointer is cleared only if it still names this socket, so forgetting one socket never
    // drops another.
    if (firstSocket_ == socket) firstSocket_ = nullptr;
    if (socket_ == socket) socket_ = nullptr;
}

ConnectionWindow* Connection::commWindow()
{
    LLock hold(linkLock_);
    return commWindow_;
}

// Under the link lock, so that the window cannot be replaced meanwhile;
// showTraffic never waits for the GUI thread (see ConnectionWindow.h).
void Connection::showInWindow(const char* bytes, int n, const LFont& font)
{
    LLock hold(linkLock_);
    // Nothing is shown while the window is missing or not ready.
    if (commWindow_ && commWindow_->isReady()) commWindow_->showTraffic(bytes, n, font);
}

int connectionCount()
{
    LLock hold(registryLock());
    return gConnections ? gConnections->count() : 0;
}

int connectedClientCount()
{
    LLock hold(registryLock());
    if (!gConnections) return 0;
    int count = 0;
    for (int i = 0; i < gConnections->count(); ++i) {
        // Ending connections are not counted, though connectionCount still includes them.
        if (!gConnections->get<Connection>(i)->ending_) ++count;
    }
    return count;
}

Connection* connectionAt(int index)
{
    LLock hold(registryLock());
    if (!gConnections || index < 0 || index >= gConnections->count()) return nullptr;
    return gConnections->get<Connection>(index);
}

bool forceDisconnectAt(int index)
{
    LLock hold(registryLock());
    if (!gConnections || index < 0 || index >= gConnections->count()) return false;
    Connection* connection = gConnections->get<Connection>(index);
    // An index naming an ending connection still returns true, but nothing is done to it.
    if (!connection->ending_) connection->forceDisconnect();
    return true;
}

bool withLiveConnection(Connection* connection, const std::function<void(Connection&)>& action)
{
    LLock hold(registryLock());
    // The pointer is only compared against the registry; ending_ is read only after indexOf has
    // found it still registered.
    if (!gConnections || gConnections->indexOf(connection) < 0 || connection->ending_) return false;
    action(*connection);
    return true;
}

bool withHeldConnection(Connection* connection, const std::function<void(Connection&)>& action)
{
    {
        LLock hold(registryLock());
        if (!gConnections || gConnections->indexOf(connection) < 0 || connection->ending_) return false;
        // Counted under the registry lock while ending_ is still false, so the destructor's wait
        // covers the whole action.
        ++connection->holds_;
    }
    action(*connection);
    --connection->holds_;
    return true;
}

bool waitForConnectionsToEnd(int milliseconds)
{
    DWORD start = GetTickCount();
    while (connectionCount() > 0) {
        // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap: a
        // start of 0xFFFFFFF0 and a now of 0x10 give 0x20.
        if (GetTickCount() - start >= static_cast<DWORD>(milliseconds)) return false;
        Sleep(kEndPollMs);
    }
    return true;
}

}  // namespace corvane
