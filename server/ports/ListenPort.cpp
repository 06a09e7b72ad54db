#include "server/ports/ListenPort.h"

#include <atomic>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/network/LSocket.h"
#include "server/ports/Connection.h"
#include "server/app/ServerWindow.h"
#include "server/telnet/Login.h"

namespace corvane {

namespace {

constexpr const char* kOpenedLine = "聴取ポート %d 番を開きました";
constexpr const char* kCannotOpenLine = "聴取ポート %d 番を開けません";
constexpr const char* kClosedLine = "聴取ポート %d 番を閉じました";
constexpr const char* kCannotOpenError =
    "聴取ポート %d 番を開けません。\nほかのプログラムが使用している可能性があります。";
constexpr const char* kStoppedText = "停止";
constexpr const char* kListeningText = "聴取中";
constexpr const char* kFailedText = "失敗";
constexpr int kDefaultAcceptPauseMs = 100;
// The listener waits for the GUI thread in slices, so that a port being
// destroyed, or the main window going away, never leaves it waiting for
// a GUI thread that no longer runs tasks.
constexpr int kHandOverSliceMs = 200;
// Between attempts when the window took nothing (its message loop has
// ended and the exit routine is about to withdraw it).
constexpr int kHandOverRetryMs = 50;

std::atomic<int> gAcceptPauseMs{kDefaultAcceptPauseMs};
std::atomic<uint32_t> gLocalAddress{0};
std::atomic<bool> gRefusing{false};

// Never destroyed, like the other registries.
LCriticalSection& registryLock()
{
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

// Exists only while there are listen ports.
LPtrArray* gPorts = nullptr;

void registerPort(ListenPort* port)
{
    LLock hold(registryLock());
    if (!gPorts) gPorts = new LPtrArray;
    gPorts->append(port);
}

void unregisterPort(ListenPort* port)
{
    LLock hold(registryLock());
    if (!gPorts) return;
    gPorts->remove(port);
    if (gPorts->empty()) {
        delete gPorts;
        gPorts = nullptr;
    }
}

// Runs on the GUI thread: the accepted client becomes a connection, or
// joins the terminal session running for its port.
class ClientHandOver : public LGuiTask {
public:
    ClientHandOver(LSocket* socket, uint32_t peerAddress, PortRecord& record, ServerConfig& config)
        : socket_(socket), peerAddress_(peerAddress), record_(record), config_(config)
    {
    }

    // Never waits: the listener, not the window, keeps the pace.
    void run() override
    {
        bool joined = false;
        {
            // The terminal session clears its mark under the record's lock
            // before it ends, so the session is alive while we hold it. A
            // session whose first client has gone is ending: the newcomer
            // starts a session of its own instead of joining one that is
            // about to drop it.
            LLock hold(record_.lock);
            Connection* session = record_.terminalSession;
            if (session && session->acceptsJoiners()) {
                session->joinClient(socket_);
                joined = true;
            }
        }
        if (!joined) Connection::create(socket_, record_, config_, gLocalAddress, peerAddress_);
    }

private:
    LSocket* socket_;
    uint32_t peerAddress_;
    PortRecord& record_;
    ServerConfig& config_;
};

}  // namespace

void setAcceptPause(int milliseconds) { gAcceptPauseMs = milliseconds; }

void refuseNewClients() { gRefusing = true; }

void setLocalAddress(uint32_t address) { gLocalAddress = address; }

int listenPortCount()
{
    LLock hold(registryLock());
    return gPorts ? gPorts->count() : 0;
}

ListenPort* listenPortAt(int index)
{
    LLock hold(registryLock());
    if (!gPorts || index < 0 || index >= gPorts->count()) return nullptr;
    return gPorts->get<ListenPort>(index);
}

ListenPort::ListenPort(ServerConfig& config, PortRecord* record, int position)
    : LListener(record->portNo, 1), config_(config), record_(record), portNo_(record->portNo)
{
    // A port is opened by a server that runs (a test may run several in
    // turn in one process).
    gRefusing = false;
    registerPort(this);
    bool stopped;
    {
        LLock hold(record->lock);
        stopped = record->stopF != 0;
    }
    if (!stopped) {
        if (start() != 0) {
            portState_ = kPortListening;
            printMessage(kOpenedLine, portNo_);
        } else {
            portState_ = kPortFailed;
            reportError(kCannotOpenError, portNo_);
            printMessage(kCannotOpenLine, portNo_);
        }
    }
    ServerWindowUse window;
    if (window) window->showPort(*this, portState_ == kPortListening, position);
}

ListenPort::~ListenPort()
{
    {
        ServerWindowUse window;
        if (window) window->removePort(*this);
    }
    if (boundPort() != 0) printMessage(kClosedLine, portNo_);
    unregisterPort(this);
    // The listener goes before the record: a client it holds refers to it.
    close();
    config_.removePort(record_);
}

const char* ListenPort::stateText() const
{
    switch (portState_) {
    case kPortListening: return kListeningText;
    case kPortFailed: return kFailedText;
    default: return kStoppedText;
    }
}

// A client of a refused zone costs neither the window nor a thread: it
// is told so here, on the listener's thread. Its connect and disconnect
// lines still tell the operator who tried.
bool ListenPort::refusedHere(LSocket* socket, uint32_t peerAddress)
{
    int policy;
    {
        Settings& settings = config_.settings();
        LLock hold(settings.lock);
        policy = zonePolicy(peerAddress, gLocalAddress, settings);
    }
    if (policy != kPolicyForbidden) return false;
    printClientLine(true, peerAddress, portNo_);
    socket->write(kForbiddenReply);
    delete socket;
    printClientLine(false, peerAddress, portNo_);
    return true;
}

void ListenPort::onAccept(LSocket* socket)
{
    // Taken at once: a client that leaves right away takes its address
    // out of the socket when the socket closes.
    uint32_t peerAddress = socket->remoteAddress();
    if (gRefusing) {
        delete socket;
        return;
    }
    if (refusedHere(socket, peerAddress)) return;
    ClientHandOver task(socket, peerAddress, *record_, config_);
    LEvent pause;
    while (!stopRequested()) {
        bool handedOver;
        {
            ServerWindowUse window;
            if (!window) break;
            handedOver = window->taskQueue().postTask(&task, kHandOverSliceMs);
        }
        if (handedOver) {
            // The port's pace: about ten clients a second. The listener
            // waits, so the window stays free for the operator and the
            // other ports.
            pause.wait(gAcceptPauseMs);
            return;
        }
        pause.wait(kHandOverRetryMs);
    }
    // Nobody will set this client up: the port is closing or the main
    // window is gone. It is refused by closing its socket at once.
    delete socket;
}

}  // namespace corvane
