// Two threads meet here: the dispatcher (the program's main thread) runs
// the control handler, and the control manager's own thread runs the
// service main, which waits for the stop event or for the server to end.
// The state lock keeps a stop that arrives just as the server ends by
// itself from being handled twice.
#include "service/ServiceWrapper.h"

#include <windows.h>

#include <cstdlib>

#include "foundation/core/LCriticalSection.h"
#include "foundation/core/LHandle.h"
#include "foundation/core/Platform.h"
#include "foundation/files/ModulePath.h"
#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/reporting/LLogFile.h"
#include "foundation/reporting/ThreadMessages.h"
#include "service/ServerControl.h"
#include "service/ServiceNames.h"

namespace corvane {

namespace {

constexpr const char* kWrapperTitle = "Corvane 2.061Service Register";
constexpr const char* kLogName = "CorvdService.log";
constexpr const char* kStartedByHand = "このプログラムを直接実行することはできません";
constexpr const char* kServiceStartLine = "サービス開始";
constexpr const char* kRegisteredLine = "登録を要求しました";
constexpr const char* kWaitingLine = "待機状態に入ります";
constexpr const char* kEndingLine = "サービスを終了します";
constexpr const char* kStopRequestedLine = "終了要請を受け取りました";
constexpr int kStartedByHandStatus = 1;
constexpr DWORD kAcceptedControls = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
constexpr DWORD kWaitHintMs = 2000;

LLogFile* gLog = nullptr;
SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
// Until the dispatcher has returned: the handler may still set it.
LHandle gStopEvent;
LProcess* gServer = nullptr;

// Guards the state and the exit codes below.
LCriticalSection gStateLock;
DWORD gState = SERVICE_START_PENDING;
// Told to the control manager with "stopped", so that `sc query` shows why
// a service that should run did not.
DWORD gWin32ExitCode = NO_ERROR;
DWORD gServiceExitCode = 0;
bool gStopping = false;
bool gFinished = false;

void openServiceLog()
{
    DeleteFileA(kLogName);
    gLog = new LLogFile(kLogName, false, true);
    attachError(gLog);
    attachMessage(gLog);
    attachNotice(gLog);
}

void closeServiceLog()
{
    if (!gLog) return;
    detachError(gLog);
    detachMessage(gLog);
    detachNotice(gLog);
    delete gLog;
    gLog = nullptr;
}

// False (reported) when the control manager did not take it.
bool reportState(DWORD state)
{
    LLock hold(gStateLock);
    gState = state;
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = kAcceptedControls;
    status.dwWin32ExitCode = state == SERVICE_STOPPED ? gWin32ExitCode : NO_ERROR;
    status.dwServiceSpecificExitCode = state == SERVICE_STOPPED ? gServiceExitCode : 0;
    status.dwCheckPoint = 1;
    status.dwWaitHint = kWaitHintMs;
    if (!SetServiceStatus(gStatusHandle, &status)) {
        reportWindowsError("SetServiceStatus()");
        return false;
    }
    return true;
}

// The failure the control manager is told about when the service stops.
void setFailure(DWORD win32Code, DWORD serviceCode = 0)
{
    LLock hold(gStateLock);
    gWin32ExitCode = win32Code ? win32Code : ERROR_SERVICE_SPECIFIC_ERROR;
    gServiceExitCode = serviceCode;
}

void finish()
{
    {
        LLock hold(gStateLock);
        gFinished = true;
    }
    if (gStatusHandle) reportState(SERVICE_STOPPED);
}

// Returns when the service is to stop: the handler set the stop event (and
// the server has been asked to close here), or the server ended by itself
// (closed by the operator, or failed), which leaves nothing for the service
// to do.
void waitForStop()
{
    HANDLE handles[] = {gStopEvent.get(), gServer->processHandle()};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        // The stop: closed here, not in the handler, so that it is the same
        // whenever the stop came.
        closeServerOnceUp(*gServer);
        return;
    }
    bool stopping;
    {
        LLock hold(gStateLock);
        stopping = gStopping;
        gFinished = !stopping;
    }
    // The handler asked for the stop, and the server ended meanwhile.
    if (stopping) return;
    DWORD status = 0;
    GetExitCodeProcess(gServer->processHandle(), &status);
    if (status != 0) {
        setFailure(ERROR_SERVICE_SPECIFIC_ERROR, status);
        reportError(kServerEndedLine, static_cast<unsigned long>(status));
    } else {
        printMessage(kServerEndedLine, static_cast<unsigned long>(status));
    }
}

bool stopRequested()
{
    LLock hold(gStateLock);
    return gStopping;
}

void WINAPI controlHandler(DWORD control)
{
    bool stop = control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN;
    {
        LLock hold(gStateLock);
        if (gStopping || gFinished) stop = false;
        if (stop) gStopping = true;
    }
    if (!stop) {
        DWORD state;
        {
            LLock hold(gStateLock);
            state = gState;
        }
        reportState(state);
        return;
    }
    printMessage("%s", kStopRequestedLine);
    reportState(SERVICE_STOP_PENDING);
    // The service's main thread closes the server: a stop may come while the
    // server is still starting, before it has a window to close.
    if (gStopEvent.valid()) SetEvent(gStopEvent.get());
}

void WINAPI serviceMain(DWORD, LPSTR*)
{
    gStatusHandle = RegisterServiceCtrlHandlerA(kServiceName, controlHandler);
    if (!gStatusHandle) {
        reportWindowsError("RegisterServiceCtrlHandler()");
        finish();
        return;
    }
    printMessage("%s", kRegisteredLine);
    if (!reportState(SERVICE_START_PENDING)) {
        finish();
        return;
    }
    gStopEvent.attach(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!gStopEvent.valid()) {
        setFailure(GetLastError());
        reportWindowsError("Cannot create event");
        finish();
        return;
    }
    DWORD serverStatus = 0;
    if (stopRequested()) {
        finish();
        return;
    }
    if (!startServerProcess(*gServer, serverStatus)) {
        setFailure(ERROR_SERVICE_SPECIFIC_ERROR, serverStatus);
        finish();
        return;
    }
    // Stopped while the server started: it is closed as soon as it can be.
    if (stopRequested()) {
        closeServerOnceUp(*gServer);
        printMessage("%s", kEndingLine);
        finish();
        return;
    }
    if (!reportState(SERVICE_RUNNING)) {
        finish();
        return;
    }
    printMessage("%s", kWaitingLine);
    waitForStop();
    printMessage("%s", kEndingLine);
    finish();
}

}  // namespace

int runServiceWrapper(const LStringList& words)
{
    setApplicationTitle(kWrapperTitle);
    std::atexit(closeServiceLog);
    enterModuleDirectory();
    openServiceLog();

    if (!isNT() || words.count() > 0) {
        messageBox("%s", kStartedByHand);
        return kStartedByHandStatus;
    }
    flushThreadMessages();
    printMessage("%s", kServiceStartLine);

    // Holds the server's handles only: the server outlives the service when
    // it will not close.
    LProcess server;
    gServer = &server;
    LString name(kServiceName);  // the table wants it writable
    SERVICE_TABLE_ENTRYA table[] = {{name.data(), serviceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherA(table)) {
        DWORD code = GetLastError();
        reportWindowsError("StartServiceCtrlDispatcher()");
        gServer = nullptr;
        return static_cast<int>(code);
    }
    flushThreadMessages();
    gServer = nullptr;
    gStopEvent.close();
    return 0;
}

}  // namespace corvane
