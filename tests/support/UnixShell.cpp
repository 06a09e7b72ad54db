/*
 * Runs shell scripts as native Linux processes from a test running under Wine. runUnixScript
 * writes the script into the folder, starts /bin/sh through CreateProcessA, and then polls for a
 * marker file that the script touches as its last step. unixPath turns the Z: paths the test uses
 * into the paths the shell sees.
 */
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <vector>

namespace corvane::testing {

namespace {

constexpr const char* shellProgram = "Z:\\bin\\sh";

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::string unixPath(std::string_view windowsPath)
{
    // Requires a Z: drive letter in either case and something after it: "Z:\work\x" gives
    // "/work/x", while "C:\x" and "Z:" give empty.
    if (windowsPath.size() < 3 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') || windowsPath[1] != ':') return "";
    std::string result;
    for (char c : windowsPath.substr(2)) result += c == '\\' ? '/' : c;
    return result;
}

bool runUnixScript(const std::string& folder, std::string_view script, Deadline deadline)
{
    // The counter gives each script and marker of this process a name of its own.
    static std::atomic<int> counter{0};
    std::string stem = folder + "\\unix-script-" + std::to_string(++counter);
    std::string scriptFile = stem + ".sh";
    std::string marker = stem + ".done";
    std::string unixScript = unixPath(scriptFile);
    if (unixScript.empty()) {
        ADD_FAILURE() << "not on the Z: drive: " << folder;
        return false;
    }
    {
        std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
        // The exec line moves the standard handles of the shell, and of everything it starts, to
        // /dev/null before the script runs. The touch comes last, so the marker appears only after
        // the script's commands have finished.
        out << "exec </dev/null >/dev/null 2>&1\n" << script << "\ntouch '" << unixPath(marker) << "'\n";
        if (!out) {
            ADD_FAILURE() << "cannot write " << scriptFile;
            return false;
        }
    }
    std::string commandLine = std::string("\"") + shellProgram + "\" " + unixScript;
    // CreateProcessA takes a writable command line, hence this copy with a terminating zero.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(shellProgram, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        ADD_FAILURE() << "cannot start " << shellProgram << ": " << GetLastError();
        return false;
    }
    // Null for a Unix process, but close whatever came.
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    // Finishing is judged only by the marker's existence; the shell's exit is never observed.
    return waitUntil([&] { return fileExists(marker); }, deadline);
}

}  // namespace corvane::testing
