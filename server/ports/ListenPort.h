// ListenPort: one configured TCP port the server listens on.
//
// Its listener thread accepts clients but never creates a connection: a
// connection belongs to the GUI thread (it may open a window), so the
// listener hands each client to the main window's task queue and waits
// until the GUI thread has set it up. A port therefore takes its next
// client only after the previous one, and the GUI thread's short pause
// after each client limits a port to about ten clients a second.
//
// The listen-port registry lists every port object; whoever creates one
// destroys it (the exit routine, the port commands).
#pragma once

#include "foundation/network/LListener.h"
#include "server/config/ServerConfig.h"

namespace corvane {

class ListenPort : public LListener {
public:
    enum PortState { kPortStopped = 0, kPortListening = 1, kPortFailed = 2 };

    // Opens the port of `record` (a record of config's port list) unless it
    // is stopped, and shows its row at `position` in the port list (-1: at
    // the end). GUI thread.
    ListenPort(ServerConfig& config, PortRecord* record, int position = -1);
    // Closes the port and removes its record from the configuration.
    // Connections already made stay. GUI thread.
    ~ListenPort() override;

    void onAccept(LSocket* socket) override;

    PortRecord& record() { return *record_; }
    int portState() const { return portState_; }
    // "停止", "聴取中" or "失敗", as the port list shows it.
    const char* stateText() const;

private:
    // Refuses a client whose zone is forbidden; true when it did (the
    // socket is gone then).
    bool refusedHere(LSocket* socket, uint32_t peerAddress);

    ServerConfig& config_;
    PortRecord* record_;
    int portNo_;
    int portState_ = kPortStopped;
};

// The listen-port registry; each call takes the registry lock for itself.
int listenPortCount();
// Null when out of range.
ListenPort* listenPortAt(int index);

// This computer's IPv4 address (host order) as start-up found it; every
// connection is told it, for the access policy.
void setLocalAddress(uint32_t address);

// From now on every listen port refuses its clients by closing them at
// once: the server is closing, and a client set up now would only hold the
// end up (a flood of them, queued by the system, would hold it for long).
void refuseNewClients();

// How long a listener pauses after handing each client over (100 ms).
// Tests that flood a port with clients set it to 0.
void setAcceptPause(int milliseconds);

}  // namespace corvane
