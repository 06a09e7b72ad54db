/*
 * Starts one child with CreateProcessA, or with CreateProcessAsUserA when a token is set and this
 * process holds the two privileges that call needs; otherwise the token is dropped. launch does
 * the work and leaves failures to the caller, and start reports them. With a job set, the child is
 * created suspended, assigned, then resumed. The other methods act on the stored handle and id.
 */
#include "foundation/processes/LProcess.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/processes/LJobObject.h"

namespace corvane {

namespace {

constexpr const char* kNoPrimaryTokenPrivilege =
    "Invoke the child process with current account because the parent process does not have "
    "primary token privilege (SE_ASSIGNPRIMARYTOKEN_NAME)";
constexpr const char* kNoIncreaseQuotaPrivilege =
    "Invoke the child process with current account because the parent process does not have "
    "increase quota privilege (SE_INCREASE_QUOTA_NAME)";
constexpr const char* kCannotInvoke = "cannot invoke %s";
constexpr const char* kCannotKill = "cannot kill child process";
constexpr const char* kCtrlEventFailed = "GenerateConsoleCtrlEvent() failed with code %d";
constexpr int kPrivilegeBufferSize = 10000;

}  // namespace

bool tokenHasPrivilege(HANDLE token, const char* privilegeName)
{
    LUID wanted;
    if (!LookupPrivilegeValueA(nullptr, privilegeName, &wanted)) {
        reportWindowsError("LookupPrivilegeValue() failed");
        return false;
    }
    // DWORD-aligned, as TOKEN_PRIVILEGES needs.
    static_assert(kPrivilegeBufferSize % sizeof(DWORD) == 0);
    // A token whose privilege list does not fit the 10000 bytes makes GetTokenInformation fail,
    // which is reported and counts as absent.
    DWORD buffer[kPrivilegeBufferSize / sizeof(DWORD)];
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenPrivileges, buffer, sizeof buffer, &size)) {
        reportWindowsError("GetTokenInformation() failed");
        return false;
    }
    const TOKEN_PRIVILEGES* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer);
    // LUIDs are compared part by part, and the attributes are ignored, so a present but disabled
    // privilege still counts.
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        const LUID& luid = privileges->Privileges[i].Luid;
        if (luid.LowPart == wanted.LowPart && luid.HighPart == wanted.HighPart) return true;
    }
    return false;
}

LProcess::LProcess(const char* commandLine, HANDLE userToken) : userToken_(userToken)
{
    ZeroMemory(&startup_, sizeof startup_);
    startup_.cb = sizeof startup_;
    if (commandLine) start(commandLine);
}

LProcess::~LProcess() = default;

void LProcess::setDirectory(const char* directory)
{
    hasDirectory_ = directory != nullptr;
    directory_ = directory ? directory : "";
}

void LProcess::checkTokenPrivileges()
{
    LHandle own;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, own.receive())) {
        // Let CreateProcessAsUser decide.
        reportWindowsError("OpenProcessToken() failed");
        return;
    }
    if (!tokenHasPrivilege(own, SE_ASSIGNPRIMARYTOKEN_NAME)) {
        printNotice("%s", kNoPrimaryTokenPrivilege);
        // A null token makes launch use CreateProcessA under the current account. The quota
        // privilege is checked only when the first one is present, so at most one notice is
        // printed.
        userToken_ = nullptr;
    } else if (!tokenHasPrivilege(own, SE_INCREASE_QUOTA_NAME)) {
        printNotice("%s", kNoIncreaseQuotaPrivilege);
        userToken_ = nullptr;
    }
}

int LProcess::start(const char* commandLine)
{
    if (started_ || !commandLine) return 1;
    if (launch(commandLine)) return 0;
    LString program;
    program.takeToken(" ", commandLine);
    reportWindowsError(kCannotInvoke, program.c_str());
    return 1;
}

bool LProcess::launch(const char* commandLine)
{
    if (started_ || !commandLine) return false;
    if (userToken_) checkTokenPrivileges();

    LString line(commandLine);  // CreateProcess may write into it
    const char* directory = hasDirectory_ ? directory_.c_str() : nullptr;
    // A job must hold the child before the child can start anything.
    DWORD flags = creationFlags_ | (job_ ? CREATE_SUSPENDED : 0);
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    BOOL ok;
    if (userToken_) {
        // startedAsUser_ is set only here, so a launch that fell back to the current account
        // leaves it false.
        ok = CreateProcessAsUserA(userToken_, nullptr, line.data(), nullptr, nullptr, inheritHandles_, flags, nullptr,
                                  directory, &startup_, &info);
        startedAsUser_ = ok != FALSE;
    } else {
        ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, inheritHandles_, flags, nullptr, directory,
                            &startup_, &info);
    }
    if (!ok) return false;
    process_.attach(info.hProcess);
    thread_.attach(info.hThread);
    processId_ = info.dwProcessId;
    started_ = true;
    if (job_) {
        // A child outside the job still runs; only kill is then weaker.
        if (!job_->assign(process_)) job_ = nullptr;
        // CREATE_SUSPENDED was added only for the job, so the thread is resumed, unless the
        // caller's own flags asked for suspension.
        if (!(creationFlags_ & CREATE_SUSPENDED)) ResumeThread(thread_);
    }
    return true;
}

// Whether the process object is signalled, not its exit code: a process
// may end with code 259 (STILL_ACTIVE), and Wine reports code 0 for a running
// process that was started suspended.
bool LProcess::isRunning()
{
    // A failed wait yields WAIT_FAILED rather than WAIT_TIMEOUT, so it counts as not running.
    if (!process_.valid()) return true;
    DWORD result = WaitForSingleObject(process_, 0);
    if (result == WAIT_FAILED) reportWindowsError("WaitForSingleObject()");
    return result == WAIT_TIMEOUT;
}

int LProcess::exitCode()
{
    if (!started_) return -1;
    if (isRunning()) return STILL_ACTIVE;
    DWORD code = 0;
    // isRunning was checked first, so a code of 259 here is a real exit code.
    if (!GetExitCodeProcess(process_, &code)) {
        reportWindowsError("GetExitCodeProcess() failed (4)");
        return -1;
    }
    return static_cast<int>(code);
}

bool LProcess::kill()
{
    if (!started_) return false;
    bool killed = TerminateProcess(process_, 0) != FALSE;
    if (!killed) {
        // A process that has just ended cannot be terminated: not a failure.
        DWORD code = 0;
        if (GetExitCodeProcess(process_, &code) && code != STILL_ACTIVE) killed = true;
    }
    // The job is ended even after the child was killed, so its descendants go too. A failure there
    // makes the whole kill fail.
    if (job_ && !job_->terminate(0)) killed = false;
    if (!killed) reportWindowsError(kCannotKill);
    return killed;
}

bool LProcess::sendCtrlEvent(bool ctrlC)
{
    // Before a start processId_ is 0, and group 0 sends the event to every process on this
    // console, this one included.
    if (!GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, processId_)) {
        reportError(kCtrlEventFailed, static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

}  // namespace corvane
