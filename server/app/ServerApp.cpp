#include "server/app/ServerApp.h"

#include <windows.h>

#include <cstdlib>

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/network/HostAddress.h"
#include "foundation/core/Library.h"
#include "foundation/files/ModulePath.h"
#include "foundation/reporting/StatusMessages.h"
#include "foundation/reporting/ThreadMessages.h"
#include "server/ports/Connection.h"
#include "server/app/EventLog.h"
#include "server/ports/ListenPort.h"
#include "server/app/ServerShutdown.h"

namespace corvane {

namespace {

constexpr const char* kAlreadyRunning = "すでに起動されています";
constexpr const char* kStartedLine = "起動\n";
constexpr const char* kStartedAsServiceLine = "サービスとして起動\n";
constexpr const char* kEndedLine = "終了\n";
constexpr const char* kDamagedConfig =
    "設定ファイル %s に誤りがあります。読めなかった設定は既定値になります（元のファイルは %s に残しました）";
constexpr const char* kDamagedConfigSuffix = ".bak";
constexpr int kStartupNoticeSeconds = 5;
constexpr int kExitPauseMs = 500;
// Without its main window the server could neither be seen nor closed.
constexpr int kNoMainWindowStatus = 1;
constexpr const char* kNoMainWindow = "メインウィンドウを作成できません";
// A service nobody watches would otherwise run on, serving nothing; ending
// lets the service program tell the control manager.
constexpr int kNoListenPortStatus = 3;
constexpr const char* kNoListenPort = "聴取できるポートがないため、サービスとしての起動を中止します";
// Connections still running when the exit routine starts (the close logic
// normally waits for them) get this long to end after being disconnected.
constexpr int kExitConnectionWaitMs = 5000;

ServerApp* gApp = nullptr;

// Start-up errors were collected for the main thread; the operator sees
// them together in one notice.
void postStartupErrors()
{
    LString text;
    joinThreadMessages(text);
    if (!text.empty()) postStatus(kStartupNoticeSeconds, "%s", text.c_str());
}

// The file is written back at exit; a copy of a damaged one keeps the
// settings that could not be read from being lost without a word.
void keepDamagedConfig(const LString& name)
{
    LString copy = name;
    copy.append(kDamagedConfigSuffix);
    if (!CopyFileA(name.c_str(), copy.c_str(), FALSE)) {
        reportWindowsError("CopyFile() failed");
        return;
    }
    reportError(kDamagedConfig, name.c_str(), copy.c_str());
}

// In list order. A port that cannot be opened reports itself and stays in
// the list; start-up goes on.
void openListenPorts(ServerConfig& config)
{
    int count = config.portCount();
    for (int i = 0; i < count; ++i) {
        if (PortRecord* record = config.portAt(i)) new ListenPort(config, record);
    }
}

// Ports the operator stopped do not count: only ports that were meant to
// listen and could not.
bool allPortsFailed()
{
    bool failed = false;
    for (int i = 0; ListenPort* port = listenPortAt(i); ++i) {
        if (port->portState() == ListenPort::kPortListening) return false;
        if (port->portState() == ListenPort::kPortFailed) failed = true;
    }
    return failed;
}

}  // namespace

ServerApp* ServerApp::instance() { return gApp; }

LWindowPlacement& ServerApp::mainWindowPlacement() { return config->settings().mainWin; }

int startServer(const LStringList& words, ServerWindowFactory createWindow)
{
    setApplicationTitle(kApplicationTitle);
    setJapaneseInterface(true);
    std::atexit(exitRoutine);
    enterModuleDirectory();

    gApp = new ServerApp;
    gApp->options = parseServerOptions(words);

    if (!gApp->lock.acquire()) {
        // A service has nobody to answer a message box.
        if (gApp->options.serviceMode) beep(1, 400, 200);
        else messageBox("%s", kAlreadyRunning);
        delete gApp;
        gApp = nullptr;
        std::exit(kAlreadyRunningStatus);
    }

    // A missing file means a new installation. Of a damaged one, what could
    // be read stays and the rest keeps its defaults.
    gApp->config = std::make_shared<ServerConfig>(gApp->options.configFileName.c_str());
    if (gApp->config->load() == LConfigFile::kSyntaxError) keepDamagedConfig(gApp->options.configFileName);
    gApp->config->addDefaultPortIfNone();
    gApp->config->settings().fillEmptyColumnWidths();

    updateLogFile(gApp->config->settings());
    printMessage("%s", gApp->options.serviceMode ? kStartedAsServiceLine : kStartedLine);
    gApp->localAddress = localHostAddress();
    setLocalAddress(gApp->localAddress);

    // The service wrapper finds the running server by its main window.
    if (createWindow) {
        gApp->window = createWindow(gApp->mainWindowPlacement());
        if (!gApp->window) {
            reportError("%s", kNoMainWindow);
            return kNoMainWindowStatus;
        }
        registerServerWindow(gApp->window);
        gApp->window->refillAccounts();
    }
    openListenPorts(*gApp->config);
    if (gApp->options.serviceMode && allPortsFailed()) {
        reportError("%s", kNoListenPort);
        return kNoListenPortStatus;
    }

    postStartupErrors();
    return 0;
}

void exitRoutine()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Saved before the listen ports go: destroying a port removes its record.
    if (gApp && gApp->config) gApp->config->save();
    // The close logic has normally seen every connection end; after any
    // other way out they end here, while the window they show in exists.
    disconnectAll();
    waitForConnectionsToEnd(kExitConnectionWaitMs);
    // A connection that did not end in time keeps what it reads: the
    // configuration (it holds a share of it) and the records in it (it
    // finds them by identity, and a record that is gone is simply not
    // found). It no longer reaches this application object.
    // From here a listener refuses its clients: there is no GUI thread left
    // to set them up.
    withdrawServerWindow();
    if (gApp) {
        delete gApp->window;
        gApp->window = nullptr;
    }
    while (ListenPort* port = listenPortAt(0)) delete port;
    printMessage("%s", kEndedLine);
    closeLogFile();
    if (gApp) {
        gApp->config.reset();
        gApp->lock.release();
        delete gApp;
        gApp = nullptr;
    }
    Sleep(kExitPauseMs);
}

}  // namespace corvane
