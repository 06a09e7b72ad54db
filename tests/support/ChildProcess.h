#pragma once
// A program started by a test. Each runs in a job object of its own, so
// killing it also ends whatever it started (the server starts the relay,
// the relay starts cmd.exe); killing cmd.exe alone leaves its children
// running under Wine. The destructor kills, so a failing test leaves no
// process behind.

#include "tests/support/Deadline.h"

#include <windows.h>

#include <optional>
#include <string>

namespace corvane::testing {

class ChildProcess {
public:
    // The exit status a killed process reports.
    static constexpr DWORD killedStatus = 0x4B11;

    ChildProcess() = default;
    ~ChildProcess() { kill(); }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (quoted for the command line; a bare name is found
    // on the search path) with `arguments` in `workDir` (empty: the current
    // directory). `creationFlags` are added to CreateProcess's, for example
    // CREATE_NEW_CONSOLE for a console program that must not share ours.
    bool start(const std::string& program, const std::string& arguments = "", const std::string& workDir = "",
               DWORD creationFlags = 0);

    DWORD pid() const { return pid_; }
    HANDLE handle() const { return process_; }
    bool running() const;

    // The exit status, or nothing when the process is still running at the
    // deadline.
    std::optional<DWORD> waitExit(Deadline deadline = Deadline());

    // Ends the process and everything it started, and waits for it.
    void kill();

private:
    HANDLE process_ = nullptr;
    HANDLE job_ = nullptr;
    DWORD pid_ = 0;
};

}  // namespace corvane::testing
