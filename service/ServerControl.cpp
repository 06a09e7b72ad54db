#include "service/ServerControl.h"

#include "foundation/files/ModulePath.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "service/ServiceNames.h"

namespace corvane {

namespace {

constexpr const char* kStartingLine = "実行ファイル %s を起動します";
constexpr const char* kCannotStart = "本体 (%s) を起動できません";
constexpr const char* kStartFailed = "本体の起動に失敗しました。別のインスタンスが実行されていないか確認してください。";
constexpr const char* kStartedLine = "起動しました";
constexpr const char* kWindowMissing = "本体のウィンドウが見つかりません";
constexpr const char* kClosedLine = "本体を終了しました";
constexpr const char* kWouldNotClose = "本体を終了できません";

// A server that cannot run (another instance holds the lock, no window, no
// port) ends within this time.
constexpr DWORD kStartCheckMs = 2000;
constexpr DWORD kStartupLimitMs = 60000;
// The window is looked for every 50 ms, 101 times: about five seconds.
constexpr DWORD kClosePollMs = 50;
constexpr int kCloseLooks = 101;

}  // namespace

bool startServerProcess(LProcess& server, DWORD& serverStatus)
{
    serverStatus = 0;
    LString path;
    moduleDirectory(path, true);
    path.append(kServerProgram);
    printMessage(kStartingLine, path.c_str());

    // Quoted: a folder name with a space would otherwise make Windows try
    // "C:\Program.exe" and the like first.
    LString commandLine;
    commandLine.appendFormat("\"%s\" %s", path.c_str(), kServerServiceOption);
    if (server.start(commandLine.c_str()) != 0) {
        reportWindowsError(kCannotStart, commandLine.c_str());
        return false;
    }

    // The server's start-up is over once it waits in its message loop; a
    // loaded machine may take longer than the 2 s for that, and a server
    // found "running" halfway through its start-up could still give up.
    // Then 2 s of grace as before, on the process rather than asleep, so a
    // server that gives up is seen at once.
    DWORD began = GetTickCount();
    WaitForInputIdle(server.processHandle(), kStartupLimitMs);
    DWORD waited = GetTickCount() - began;
    DWORD grace = waited < kStartCheckMs ? kStartCheckMs - waited : 0;
    if (WaitForSingleObject(server.processHandle(), grace) == WAIT_OBJECT_0) {
        DWORD status = 0;
        if (!GetExitCodeProcess(server.processHandle(), &status)) {
            reportWindowsError("GetExitCodeProcess() failed");
            return false;
        }
        if (status != 0) {
            serverStatus = status;
            reportError("%s", kStartFailed);
            printMessage(kServerEndedLine, static_cast<unsigned long>(status));
            return false;
        }
    }
    printMessage("%s", kStartedLine);
    return true;
}

bool closeServerWindow()
{
    HWND window = FindWindowA(kServerWindowClass, nullptr);
    if (!window) {
        SetLastError(kServerWindowMissingError);
        reportWindowsError("%s", kWindowMissing);
        return false;
    }
    // The server closes only once its clients are gone; it is never killed.
    PostMessageA(window, WM_CLOSE, 0, 0);
    for (int look = 0; look < kCloseLooks; ++look) {
        Sleep(kClosePollMs);
        if (!FindWindowA(kServerWindowClass, nullptr)) {
            printMessage("%s", kClosedLine);
            return true;
        }
    }
    SetLastError(kServerWouldNotCloseError);
    reportWindowsError("%s", kWouldNotClose);
    return false;
}

bool closeServerOnceUp(LProcess& server)
{
    DWORD began = GetTickCount();
    while (!FindWindowA(kServerWindowClass, nullptr)) {
        // A server that gave up on its own start leaves nothing to close.
        if (WaitForSingleObject(server.processHandle(), kClosePollMs) == WAIT_OBJECT_0) return true;
        if (GetTickCount() - began > kStartupLimitMs) break;
    }
    return closeServerWindow();
}

}  // namespace corvane
