// Connection: one client of a listen port, and the thread that runs its
// session.
//
// The GUI thread creates a connection for each accepted client; from then
// on the connection lives on its own thread, which runs the session of the
// port's communication method and, when the session returns, destroys the
// object (a self-deleting thread). The session works on copies of the
// settings and of the port's record taken at connect time, so the operator
// may change either while clients are connected; only later clients see the
// change.
//
// Every connection is in the connection registry from its creation until
// the very end of its destruction, so "the registry is empty" means every
// connection has finished, its event lines written.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/core/LHandle.h"
#include "foundation/text/LPtrArray.h"
#include "foundation/network/LSocket.h"
#include "foundation/threads/LThread.h"
#include "server/config/PortRecord.h"
#include "server/config/ServerConfig.h"
#include "server/telnet/TelnetClientStream.h"
#include "server/telnet/TelnetOptions.h"

namespace corvane {

class ConnectionWindow;

class Connection : public LThread {
public:
    // Creates the connection for an accepted client (taking the socket) and
    // starts its thread, which owns it from then on. GUI thread.
    // source: the port's record in config, the running configuration, which
    // must outlive every connection. localAddress: this computer's address,
    // for the access policy. peerAddress: the client's address as the
    // listener saw it (a client that leaves at once takes its address out
    // of the socket). Both in host order. False when the thread could not
    // start; the connection has then already ended.
    static bool create(LSocket* socket, PortRecord& source, ServerConfig& config, uint32_t localAddress,
                       uint32_t peerAddress);

    // The thread body.
    void run() override { runSession(); }
    // Runs the session of the record copy's portType: 0 shell, 1 COM port,
    // anything else terminal.
    void runSession();

    // Brings the communication window forward, making a new one when there
    // is none or the operator closed it. GUI thread.
    void openCommWindow();
    // Retitles the communication window "切断中" and closes the client's
    // socket; the session sees its client gone and ends. Never waits for
    // the session.
    void forceDisconnect();
    // A copy of the connection's record, which the caller owns. Never
    // waits for the session: it copies the record as last published.
    PortRecord* getRecordCopy();
    // Replaces the connection's record with a copy of `record`; the session
    // takes it at its next pass (takeRecordEdit), woken for it.
    void setRecord(PortRecord& record);
    // A client that joins this connection's running terminal session:
    // appended to the joined clients, which then own it.
    void joinClient(LSocket* socket);
    // Whether this connection's terminal session still takes clients: not
    // once its first client has gone (the session is then ending).
    bool acceptsJoiners();

    // For the sessions.
    // The connection's own copy of the settings, taken at connect time.
    Settings& settings() { return *settings_; }
    // The session's own working copy of the record: the session thread's
    // alone once the session runs.
    PortRecord& record() { return *record_; }
    // Session thread: takes in what the operator set with setRecord since
    // the last call. True when the record changed.
    bool takeRecordEdit();
    // The running configuration's settings: the accounts live here, under
    // their lock, which is what the login and the account configuration
    // mode need.
    Settings& liveSettings() { return config_.settings(); }
    uint32_t localAddress() const { return localAddress_; }
    // Runs action on the port's record in the running configuration, under
    // the port list's lock. The operator may delete the port while its
    // clients stay connected: false then.
    bool withSourceRecord(const std::function<void(PortRecord&)>& action);
    // Runs action on the account the client logged in to, under the
    // settings lock. False when there was none or it has been deleted.
    bool withAccount(const std::function<void(AccountRecord&)>& action);
    LSocket* socket() { return socket_; }
    // The client as the session talks to it: once the start-up negotiation
    // is over, a stream that takes Telnet commands out of what the client
    // sends and speaks the client's character set; the bare socket before.
    // Session thread only.
    LStream* client();
    // The client's Telnet stream once the negotiation is over, else null.
    TelnetClientStream* clientStream() { return clientStream_.get(); }
    // Called by the admission once the start-up negotiation (which used
    // telnetOptions()) is over. Session thread.
    void startClientStream(const PortRecord& record);
    // The options agreed with the client; late requests during the session
    // are answered from here.
    TelnetOptionState& telnetOptions() { return telnetOptions_; }
    // Hands the client's socket over (a terminal session keeps it in its own
    // client list); the connection no longer owns it, but forceDisconnect
    // still closes it as the first socket until the new owner, before
    // destroying it, calls forgetSocket.
    LSocket* takeSocket();
    void forgetSocket(LSocket* socket);
    ConnectionWindow* commWindow();
    // Hands bytes to the communication window, if it is there and open. The
    // GUI thread may replace the window meanwhile, hence under the link lock;
    // the window never makes the caller wait for the GUI thread, which
    // takes the link lock itself (ConnectionWindow.h).
    void showInWindow(const char* bytes, int n, const LFont& font);
    // The session lock: guards the record copy, the joined clients and the
    // session's state.
    LCriticalSection& lock() { return lock_; }
    LPtrArray& joinedClients() { return joinedClients_; }
    uint32_t peerAddress() const { return peerAddress_; }
    int portNo() const { return portNo_; }

    // Bytes from the client to the program or device, and from there to
    // the client; the third count belongs to the session.
    std::atomic<uint32_t> inputBytes{0};
    std::atomic<uint32_t> outputBytes{0};
    std::atomic<uint32_t> sessionCounter{0};
    // Set by the login; shown as the connection's account.
    LString loginName;
    // The account the login matched in the server's own list (its RecordId),
    // or RecordId::kNone. Reach it through withAccount.
    std::atomic<uint32_t> accountId{RecordId::kNone};
    // The Windows logon token of a login with Windows security, else none.
    LHandle logonToken;
    // 1 once the session runs; until then its record may not be replaced.
    std::atomic<int> activeF{0};

private:
    Connection(LSocket* socket, PortRecord& source, ServerConfig& config, uint32_t localAddress, uint32_t peerAddress);
    // Runs on the connection's own thread once its session has returned.
    ~Connection() override;

    ServerConfig& config_;
    // A share of config_ when it is shared (the server's is): the exit
    // routine waits only so long for connections, and one that is still
    // ending must not find its configuration freed. Released last.
    std::shared_ptr<ServerConfig> configShare_;
    uint32_t sourceId_;
    uint32_t localAddress_;
    Settings* settings_;
    PortRecord* record_;
    // The record as the operator's windows see and edit it. Sessions wait
    // for their peers while they work on record_, so the windows never touch
    // that copy: they read and replace this one under its own short lock,
    // and the session takes the edit between two passes.
    LCriticalSection publishedLock_;
    PortRecord* published_;
    bool edited_ = false;
    int portNo_;
    uint32_t peerAddress_;
    LCriticalSection lock_;
    LPtrArray joinedClients_;  // owned LSocket
    // Guards the socket pointers and the window pointer: forceDisconnect
    // comes from the GUI thread while the connection may be ending.
    LCriticalSection linkLock_;
    LSocket* socket_;
    // The session's view of socket_, made once the client is admitted.
    std::unique_ptr<TelnetClientStream> clientStream_;
    TelnetOptionState telnetOptions_;
    // Where late DO/DONT SUPPRESS-GO-AHEAD land during the session.
    int negotiatedSupressGA_ = 0;
    // What forceDisconnect closes once a terminal session has taken socket_.
    LSocket* firstSocket_;
    ConnectionWindow* commWindow_ = nullptr;
    // Set under the registry lock when destruction begins: an ending
    // connection stays registered until it is gone, but is no longer
    // touched through the registry.
    bool ending_ = false;
    // Callers of withHeldConnection at work on this connection; taken under
    // the registry lock, and destruction waits for it to fall to 0.
    std::atomic<int> holds_{0};

    friend bool forceDisconnectAt(int index);
    friend int connectedClientCount();
    friend bool withLiveConnection(Connection* connection, const std::function<void(Connection&)>& action);
    friend bool withHeldConnection(Connection* connection, const std::function<void(Connection&)>& action);
};

// The event line of a client that came ("%s がポート %d に接続しました")
// or went, with its address in host order.
void printClientLine(bool connected, uint32_t peerAddress, int portNo);

// The connection registry. Every call takes the registry lock for itself;
// a connection fetched with connectionAt may end at any moment after.
int connectionCount();
// Connections that have not begun to end: what the operator still sees
// connected. One that is ending has left the lists already, but stays in
// the registry until its socket and threads are gone.
int connectedClientCount();
Connection* connectionAt(int index);
// Forced disconnect of the connection at `index`, fetched and disconnected
// under the registry lock so that it cannot end in between. False when out
// of range.
bool forceDisconnectAt(int index);
// Runs action on `connection` under the registry lock if it is still
// registered, so that it cannot end meanwhile (a list row or a window may
// name a connection that has just gone). False when it is gone.
bool withLiveConnection(Connection* connection, const std::function<void(Connection&)>& action);
// Like withLiveConnection, but the action runs outside the registry lock,
// for work that takes one of the connection's locks (getRecordCopy,
// setRecord): a session holds those while it updates the list windows,
// whose own locks are taken before the registry's. The connection is not
// destroyed until the action returns, so keep the action short.
bool withHeldConnection(Connection* connection, const std::function<void(Connection&)>& action);
// Waits up to `milliseconds` for every connection to end; true when none
// is left.
bool waitForConnectionsToEnd(int milliseconds);

}  // namespace corvane
