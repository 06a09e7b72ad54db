/*
 * Registers the service program with the service control manager and removes it again.
 * installService builds the program's path from the current directory, checks that a plain file is
 * there, and creates a demand-start, own-process service whose command is that path in quotes.
 * removeService opens the service, stops it first when it is not stopped, and then deletes it.
 * Both report failures and tell the operator the outcome in a message box; ServiceHandle closes
 * every handle on each return path.
 */
#include "service/ServiceInstaller.h"

#include <windows.h>

#include "foundation/files/FileUtilities.h"
#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/text/LString.h"
#include "service/ServiceHandle.h"
#include "service/ServiceNames.h"

namespace corvane {

namespace {

constexpr const char* kCannotInstall =
    "Windows NT サービスとしてインストールできません。すでにインストールされている可能性があります。";
constexpr const char* kInstalled =
    "Windows NT サービスとしてインストールしました。このサービスを開始するには、現在の Corvane "
    "を終了してから、管理ツールまたはコントロールパネルの [サービス] で Corvane を選択し、[開始] "
    "をクリックしてください。";
constexpr const char* kNotFound = "サービス Corvane が見つかりません。";
constexpr const char* kRemoved = "アンインストールしました";
constexpr DWORD kDirectoryBufferSize = 4000;
// The wrapper needs this long to ask its server to close.
constexpr DWORD kStopPauseMs = 500;

// Null (reported) when the manager cannot be opened.
SC_HANDLE openManager()
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
    if (!manager) reportWindowsError("Cannot open SCM");
    return manager;
}

}  // namespace

void installService()
{
    ServiceHandle manager(openManager());
    if (!manager.valid()) return;

    char directory[kDirectoryBufferSize];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    // GetCurrentDirectoryA returns 0 on failure, and the size it needs, terminator included, when
    // the buffer is too small. A 4000-character path needs 4001 and is refused here rather than
    // cut short.
    if (length == 0 || length >= sizeof directory) {
        reportWindowsError("GetCurrentDirectory()");
        return;
    }
    LString path(directory);
    path.append("\\");
    path.append(kServiceProgram);
    // A missing file or a folder of that name stops the install before any service is created.
    if (fileKind(path.c_str()) != kPlainFile) {
        reportError("Cannot find %s", path.c_str());
        return;
    }

    // Quoted: unquoted, a path with blanks ("D:\My Tools\...") would let
    // the control manager run "D:\My.exe" first, as LocalSystem.
    LString command("\"");
    command.append(path);
    command.append("\"");
    ServiceHandle service(CreateServiceA(manager.get(), kServiceName, kServiceDisplayName, SERVICE_ALL_ACCESS,
                                         SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                         command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    // The manager is closed before any message box, which waits for the operator.
    manager.close();
    if (!service.valid()) {
        reportWindowsError("Cannot create service");
        messageBox("%s", kCannotInstall);
        return;
    }
    service.close();
    messageBox("%s", kInstalled);
}

void removeService()
{
    ServiceHandle manager(openManager());
    if (!manager.valid()) return;

    ServiceHandle service(OpenServiceA(manager.get(), kServiceName, SERVICE_ALL_ACCESS));
    if (!service.valid()) {
        reportWindowsError("Cannot open the service");
        manager.close();
        messageBox("%s", kNotFound);
        return;
    }
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service.get(), &status)) {
        reportWindowsError("QueryServiceStatus()");
        return;
    }
    // After the stop there is only a fixed pause; the state is not polled and the stop's outcome
    // is not checked before deletion.
    if (status.dwCurrentState != SERVICE_STOPPED) {
        if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
            reportWindowsError("ControlService()");
            return;
        }
        Sleep(kStopPauseMs);
    }
    if (!DeleteService(service.get())) {
        reportWindowsError("DeleteService()");
        return;
    }
    messageBox("%s", kRemoved);
}

}  // namespace corvane
