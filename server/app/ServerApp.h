// The life of the Corvd process: start-up, and the exit routine that undoes
// it in reverse.
//
// The state lives in one ServerApp object created at start-up; the exit
// routine runs from atexit, so it also runs when a second instance gives up
// early, and then finds nothing of its own to release.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/text/LPtrArray.h"
#include "server/app/InstanceLock.h"
#include "server/config/ServerConfig.h"
#include "server/app/ServerOptions.h"
#include "server/app/ServerWindow.h"

namespace corvane {

constexpr const char* kApplicationTitle = "Corvane 2.061";
constexpr int kAlreadyRunningStatus = 2;

class ServerApp {
public:
    ServerOptions options;
    InstanceLock lock;
    // Read at start-up, written back by the exit routine. Shared with the
    // connections: one that outlives the exit routine's wait still reads
    // it, and the last of them frees it.
    std::shared_ptr<ServerConfig> config;
    // The main window; created at start-up, destroyed by the exit routine.
    ServerWindow* window = nullptr;
    // This computer's IPv4 address (host order), 0 when unknown; the access
    // policy tells local clients by it.
    uint32_t localAddress = 0;

    static ServerApp* instance();
    // The configuration's mainWin.
    LWindowPlacement& mainWindowPlacement();
};

// Runs start-up; returns 0 to go on into the message loop. createWindow
// makes the main window (null: a server without one).
int startServer(const LStringList& words, ServerWindowFactory createWindow = nullptr);
void exitRoutine();

}  // namespace corvane
