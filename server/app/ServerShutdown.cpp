#include "server/app/ServerShutdown.h"

#include <windows.h>

#include "foundation/reporting/ReportChannels.h"
#include "server/ports/Connection.h"
#include "server/ports/ListenPort.h"
#include "server/app/ServerApp.h"

namespace corvane {

namespace {

constexpr const char* kClosingTitle = "終了処理中...";
constexpr const char* kSessionEndedLine = "Windows がシャットダウンされました\n";
constexpr int kCloseRetryMs = 300;

}  // namespace

// Last to first: connections that end meanwhile only shorten the walk.
void disconnectAll()
{
    for (int i = connectionCount() - 1; i >= 0; --i) forceDisconnectAt(i);
}

int liveConnectionCount() { return connectionCount(); }

int connectedClients() { return connectedClientCount(); }

// The configuration model plugs in here (the same write as the exit
// routine's).
void saveConfiguration()
{
    ServerApp* app = ServerApp::instance();
    if (app && app->config) app->config->save();
}

bool queryClose(ServerWindow& window)
{
    window.setCaption(kClosingTitle);
    refuseNewClients();
    disconnectAll();
    if (liveConnectionCount() > 0 || window.hasCommWindows()) {
        window.postCloseRequest();
        Sleep(kCloseRetryMs);
        return false;
    }
    Sleep(kCloseRetryMs);
    window.teardown();
    return true;
}

void endSession(ServerWindow& window)
{
    refuseNewClients();
    disconnectAll();
    window.teardown();
    saveConfiguration();
    printMessage("%s", kSessionEndedLine);
}

}  // namespace corvane
