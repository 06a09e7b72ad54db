#include "ServerShutdown.h"

#include <windows.h>

#include "../foundation/ErrorReporter.h"
#include "ServerApp.h"

namespace corvane {

namespace {

constexpr const char* kClosingTitle = "終了処理中...";
constexpr const char* kSessionEndedLine = "Windows がシャットダウンされました\n";
constexpr int kCloseRetryMs = 300;

ServerWindow* serverWindow()
{
    ServerApp* app = ServerApp::instance();
    return app ? app->window : nullptr;
}

}  // namespace

// The connection registry plugs in here: until the server keeps
// connections there is nobody to disconnect or count.
void disconnectAll() {}

int liveConnectionCount() { return 0; }

// The configuration model plugs in here (the same write as the exit
// routine's).
void saveConfiguration() {}

bool queryClose()
{
    ServerWindow* window = serverWindow();
    if (window) window->setCaption(kClosingTitle);
    disconnectAll();
    if (liveConnectionCount() > 0 || (window && window->hasCommWindows())) {
        if (window) window->postCloseRequest();
        Sleep(kCloseRetryMs);
        return false;
    }
    Sleep(kCloseRetryMs);
    if (window) window->teardown();
    return true;
}

void endSession()
{
    disconnectAll();
    if (ServerWindow* window = serverWindow()) window->teardown();
    saveConfiguration();
    printMessage("%s", kSessionEndedLine);
}

}  // namespace corvane
