/*
 * Builds a serial cable under Wine by running a shell script. The script starts socat between two
 * pseudo-terminals and links them into the prefix's dosdevices as COM ports, and the device end is
 * then opened with Win32 calls. Bytes read at the device end collect in pending_. receiveAtDevice
 * searches pending_ and hands out text up to and including the wanted part, keeping the rest.
 * plugged_ records that socat was started, so unplug and the destructor kill it through the pid it
 * wrote to the folder. A non-empty prefix_ tells the destructor there are links to remove.
 */
#include "tests/support/PtyNullModem.h"

#include "tests/support/FileBytes.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace corvane::testing {

namespace {

using namespace std::chrono_literals;

// Long enough for any test; short enough that an orphan goes soon.
constexpr int socatLifetimeSeconds = 900;
// The longest single read, so receiveAtDevice looks at its deadline and at pending_ at least this
// often.
constexpr unsigned long readSliceMs = 50;

// Single quotes keep the shell from expanding anything in a path.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

PtyNullModem::PtyNullModem(const std::string& folder, int serverCom, int deviceCom)
    : folder_(folder), serverCom_(serverCom), deviceCom_(deviceCom)
{
    const char* prefix = std::getenv("WINEPREFIX");
    // Without a prefix there is no dosdevices folder; prefix_ stays empty, so the destructor only
    // closes the device end.
    if (!prefix || !*prefix) {
        ADD_FAILURE() << "WINEPREFIX is not set: the COM links cannot be made";
        return;
    }
    prefix_ = prefix;
    std::string dir = unixPath(folder_);
    std::string lineEnd = dir + "/pty-server", deviceEnd = dir + "/pty-device";
    std::string links = prefix_ + "/dosdevices/com";
    // socat runs in the background under timeout, and its pid goes to socat.pid. The script waits
    // up to 200 tries of 50 ms for both pty links and exits 1 otherwise. Then it points the comN
    // links at them; ln -sfn replaces a link an earlier run left.
    std::string script = "timeout " + std::to_string(socatLifetimeSeconds) + " socat pty,raw,echo=0,link=" + lineEnd +
                         " pty,raw,echo=0,link=" + deviceEnd + " &\n" + "echo $! >" + shellQuoted(dir + "/socat.pid") +
                         "\n" + "n=0; while [ ! -e " + shellQuoted(lineEnd) + " ] || [ ! -e " + shellQuoted(deviceEnd) +
                         " ]; do\n" + "  n=$((n+1)); [ $n -gt 200 ] && exit 1; sleep 0.05; done\n" + "ln -sfn " +
                         shellQuoted(lineEnd) + " " + shellQuoted(links + std::to_string(serverCom_)) + "\n" +
                         "ln -sfn " + shellQuoted(deviceEnd) + " " + shellQuoted(links + std::to_string(deviceCom_)) +
                         "\n";
    if (!runUnixScript(folder_, script)) {
        ADD_FAILURE() << "socat did not make the pseudo-terminals";
        return;
    }
    // Set as soon as socat runs, even if the device end then fails to open, so its process is
    // still killed later.
    plugged_ = true;
    std::string path = "\\\\.\\COM" + std::to_string(deviceCom_);
    // Share mode 0 gives the test sole use of the device end.
    device_.attach(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!device_.valid()) {
        ADD_FAILURE() << "cannot open the device end " << path << ": " << GetLastError();
        return;
    }
    // Reads return soon after the bytes stop, so a test sees them promptly.
    COMMTIMEOUTS timeouts{};
    // A 10 ms gap between bytes ends a read once the stream pauses; the total constant bounds a
    // read that gets no bytes at all.
    timeouts.ReadIntervalTimeout = 10;
    timeouts.ReadTotalTimeoutConstant = readSliceMs;
    timeouts.WriteTotalTimeoutConstant = 5000;
    if (!SetCommTimeouts(device_, &timeouts))
        ADD_FAILURE() << "SetCommTimeouts() on the device end failed: " << GetLastError();
}

PtyNullModem::~PtyNullModem()
{
    device_.close();
    if (prefix_.empty()) return;
    std::string links = prefix_ + "/dosdevices/com";
    std::string script = "rm -f " + shellQuoted(links + std::to_string(serverCom_)) + " " +
                         shellQuoted(links + std::to_string(deviceCom_)) + "\n";
    // The kill comes first in the script, so socat ends before its links are removed.
    if (plugged_) script = "kill $(cat " + shellQuoted(unixPath(folder_) + "/socat.pid") + ")\n" + script;
    runUnixScript(folder_, script);
}

bool PtyNullModem::sendFromDevice(std::string_view bytes)
{
    DWORD written = 0;
    return device_.valid() && WriteFile(device_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool PtyNullModem::readSome(unsigned long waitMs)
{
    if (!device_.valid()) return false;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 10;
    // With a zero total time-out only the interval time-out would remain, and it starts counting
    // at the first byte, so a read could wait for one forever; 1 ms keeps it bounded.
    timeouts.ReadTotalTimeoutConstant = waitMs > 0 ? waitMs : 1;
    timeouts.WriteTotalTimeoutConstant = 5000;
    SetCommTimeouts(device_, &timeouts);
    char buffer[512];
    DWORD got = 0;
    // A time-out with no bytes is still a success with got 0; only a failed read stops
    // receiveAtDevice early.
    if (!ReadFile(device_, buffer, sizeof buffer, &got, nullptr)) return false;
    pending_.append(buffer, got);
    return true;
}

std::string PtyNullModem::receiveAtDevice(std::string_view wanted, Deadline deadline)
{
    for (;;) {
        // An empty wanted never matches, so everything read until the deadline is returned.
        if (!wanted.empty()) {
            size_t at = pending_.find(wanted);
            if (at != std::string::npos) {
                // E.g. pending_ "OK\r\nATZ\rX" with wanted "ATZ\r": at is 4, the result is
                // "OK\r\nATZ\r" and "X" stays for the next call.
                std::string result = pending_.substr(0, at + wanted.size());
                pending_.erase(0, at + wanted.size());
                return result;
            }
        }
        // Each read waits readSliceMs or, when the deadline is nearer, only what is left of it.
        if (deadline.passed() || !readSome(std::min(readSliceMs, deadline.remainingMs()))) break;
    }
    std::string result;
    // At the deadline or on a failed read, all that was gathered is handed over and pending_ is
    // left empty.
    result.swap(pending_);
    return result;
}

std::string PtyNullModem::receiveAtDeviceFor(std::chrono::milliseconds within)
{
    return receiveAtDevice("", Deadline(within));
}

std::string PtyNullModem::serverLineSettings()
{
    // stty writes this file through its Unix path, and it is read back through the Windows path of
    // the same file.
    std::string output = folder_ + "\\stty-server.txt";
    std::string script =
        "stty -a -F " + shellQuoted(unixPath(folder_) + "/pty-server") + " >" + shellQuoted(unixPath(output)) + "\n";
    if (!runUnixScript(folder_, script)) return "";
    return readFileBytes(output);
}

bool PtyNullModem::unplug()
{
    if (!plugged_) return false;
    // Cleared before the kill runs, so the destructor does not kill socat a second time even if
    // this kill fails.
    plugged_ = false;
    return runUnixScript(folder_, "kill $(cat " + shellQuoted(unixPath(folder_) + "/socat.pid") + ")\n");
}

}  // namespace corvane::testing
