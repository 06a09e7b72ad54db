// LProcess: a child process started with CreateProcess, or with
// CreateProcessAsUser under a logged-on user's token.
//
// The caller may fill the STARTUPINFO, the creation flags, the handle
// inheritance and the directory before starting. The destructor closes the
// handles but leaves the process running. Every child of the library is
// started here.
//
// Starting under a token needs two privileges that an ordinary program
// lacks (only a service has them). Without them the child runs under the
// current account after a notice, rather than not at all: a shell session
// still works, just not as the logged-on user.
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/core/LHandle.h"
#include "foundation/text/LString.h"

namespace corvane {

class LJobObject;

class LProcess {
public:
    // Starts at once when a command line is given. The token is borrowed.
    explicit LProcess(const char* commandLine = nullptr, HANDLE userToken = nullptr);
    virtual ~LProcess();
    LProcess(const LProcess&) = delete;
    LProcess& operator=(const LProcess&) = delete;

    STARTUPINFOA& startupInfo() { return startup_; }
    void setCreationFlags(DWORD flags) { creationFlags_ = flags; }
    DWORD creationFlags() const { return creationFlags_; }
    void setInheritHandles(bool inherit) { inheritHandles_ = inherit; }
    // Null: the parent's current directory.
    void setDirectory(const char* directory);
    void setUserToken(HANDLE token) { userToken_ = token; }
    // The child goes into the job before it runs, and kill then ends the
    // job: everything the child has started goes with it. Borrowed.
    void setJob(LJobObject* job) { job_ = job; }

    // 0 when started; non-zero (reported) when not.
    int start(const char* commandLine);
    // As start, but a failure is left to the caller to report (with
    // GetLastError still telling why): false when not started.
    bool launch(const char* commandLine);

    // True when there is no process (not started) or it still runs.
    virtual bool isRunning();
    // -1 when not started or when the code cannot be had; STILL_ACTIVE
    // (259) while it runs.
    virtual int exitCode();
    // Terminates the process (its job, when it has one) with exit code 0.
    virtual bool kill();
    // Ctrl+C or Ctrl+Break to the process group that the child leads
    // (started with CREATE_NEW_PROCESS_GROUP). False (reported) on failure.
    virtual bool sendCtrlEvent(bool ctrlC);

    bool started() const { return started_; }
    bool startedAsUser() const { return startedAsUser_; }
    HANDLE processHandle() const { return process_; }
    DWORD processId() const { return processId_; }

private:
    void checkTokenPrivileges();

    STARTUPINFOA startup_;
    DWORD creationFlags_ = 0;
    bool inheritHandles_ = false;
    LString directory_;
    bool hasDirectory_ = false;
    LHandle process_{nullptr, "CloseHandle( hProcess )"};
    LHandle thread_{nullptr, "CloseHandle( hThread )"};
    DWORD processId_ = 0;
    std::atomic<bool> started_{false};
    HANDLE userToken_ = nullptr;
    bool startedAsUser_ = false;
    LJobObject* job_ = nullptr;
};

// Whether token holds the privilege (enabled or not). Failures are reported
// and count as absent.
bool tokenHasPrivilege(HANDLE token, const char* privilegeName);

}  // namespace corvane
