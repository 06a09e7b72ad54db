/*
 * Starts a test's program inside a job object of its own that kills its processes when closed, so
 * the program and everything it starts end together. start ends any earlier program and creates
 * the job. It then creates the process suspended, puts it in the job and resumes it. process_,
 * job_ and pid_ are the state every method shares: running and waitExit only query the process
 * handle, and kill terminates the job, waits for the process, then closes both handles.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::testing {

bool ChildProcess::start(const std::string& program, const std::string& arguments, const std::string& workDir,
                         DWORD creationFlags)
{
    // One object holds one program at a time, so a second start first ends the previous program
    // and all it started.
    kill();
    // The program is quoted so a path with spaces stays one word, e.g. C:\t x\Corvd.exe with "-s"
    // gives "C:\t x\Corvd.exe" -s.
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    // CreateProcessA may write into its command line, so it gets a changeable, null-terminated
    // copy rather than the string's own buffer.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');

    job_ = CreateJobObjectA(nullptr, nullptr);
    if (!job_) {
        ADD_FAILURE() << "CreateJobObject() failed: " << GetLastError();
        return false;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends every process in it, whether kill closes it or the
    // test process exits.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Suspended until it is in the job, so nothing it starts escapes.
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, creationFlags | CREATE_SUSPENDED, nullptr,
                        workDir.empty() ? nullptr : workDir.c_str(), &startup, &info)) {
        ADD_FAILURE() << "CreateProcess(" << commandLine << ") failed: " << GetLastError();
        // The job is cleared on failure so that kill and a later start see no leftover handle.
        CloseHandle(job_);
        job_ = nullptr;
        return false;
    }
    // A failed assignment is reported as a test failure, yet the program is still resumed and
    // kept.
    if (!AssignProcessToJobObject(job_, info.hProcess))
        ADD_FAILURE() << "AssignProcessToJobObject() failed: " << GetLastError();
    // The thread handle is needed only to resume, so it is closed at once; the process handle
    // stays for waits and the exit status.
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    return true;
}

// A zero time-out makes this a poll: WAIT_TIMEOUT means the process has not ended yet, and without
// a process the answer is false.
bool ChildProcess::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ChildProcess::waitExit(Deadline deadline)
{
    // A passed deadline gives a zero time-out, so this is a single poll; no process and a process
    // still running both give nullopt.
    if (!process_ || WaitForSingleObject(process_, deadline.remainingMs()) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return status;
}

void ChildProcess::kill()
{
    if (job_) {
        // Every process in the job ends with killedStatus as its exit code.
        TerminateJobObject(job_, killedStatus);
        // Termination is asynchronous; the test folder can only be removed
        // once the program has let go of its files.
        if (process_) WaitForSingleObject(process_, 10000);
        CloseHandle(job_);
        job_ = nullptr;
    }
    if (process_) {
        CloseHandle(process_);
        process_ = nullptr;
    }
    pid_ = 0;
}

}  // namespace corvane::testing
