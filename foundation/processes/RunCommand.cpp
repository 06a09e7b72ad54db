#include "foundation/processes/RunCommand.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/processes/LProcess.h"
#include "foundation/streams/LHandleStream.h"

namespace corvane {

namespace {

constexpr const char* kCannotInvoke = "cannot invoke command '%s'";
constexpr const char* kExitCodeFailed = "GetExitCodeProcess() failed";
constexpr const char* kCaptureFile = "VazCommandlineStdout.tmp";
// A marker some tools put into their output, never meant for the reader.
constexpr const char* kOutputMarker = "＠±‰";
constexpr int kPollInterval = 50;
constexpr int kPipedChunk = 1500;
constexpr int kFailed = 10000;

// Starts the command with handle inheritance; false (reported) when it
// cannot be started.
bool startCommand(const char* commandLine, const char* directory, const STARTUPINFOA& startup, LProcess& process)
{
    process.startupInfo() = startup;
    process.setInheritHandles(true);
    process.setDirectory(directory ? directory : ".");
    if (!process.launch(commandLine ? commandLine : "")) {
        reportWindowsError(kCannotInvoke, commandLine ? commandLine : "");
        return false;
    }
    return true;
}

// Polls until the process has ended; its exit code, or failure (reported).
bool waitForExit(HANDLE process, DWORD& code)
{
    Sleep(kPollInterval);
    for (;;) {
        if (!GetExitCodeProcess(process, &code)) {
            reportWindowsError(kExitCodeFailed);
            return false;
        }
        if (code != STILL_ACTIVE) break;
        Sleep(kPollInterval);
    }
    Sleep(kPollInterval);
    return true;
}

// The length of the longest proper beginning of the marker that text ends
// with.
int markerPrefixAtEnd(const LString& text)
{
    int markerLength = static_cast<int>(std::strlen(kOutputMarker));
    for (int n = markerLength - 1; n > 0; --n) {
        if (n <= text.length() && std::memcmp(text.data() + text.length() - n, kOutputMarker, n) == 0) return n;
    }
    return 0;
}

STARTUPINFOA hiddenWithOutput(HANDLE output)
{
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
    return startup;
}

}  // namespace

int runCommand(const char* commandLine, const char* directory)
{
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    LProcess process;
    if (!startCommand(commandLine, directory, startup, process)) return -1;
    DWORD code = 0;
    if (!waitForExit(process.processHandle(), code)) return -1;
    return static_cast<int>(code);
}

int runCommandCaptured(const char* commandLine, const char* directory, LString* output)
{
    DWORD code = 0;
    {
        LFile capture(kCaptureFile, 'w');
        if (!capture.isOpen()) return kFailed;
        // The child writes into the same file.
        if (!SetHandleInformation(capture.handle(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            reportWindowsError("SetHandleInformation() failed");
            return kFailed;
        }
        STARTUPINFOA startup = hiddenWithOutput(capture.handle());
        LProcess process;
        if (!startCommand(commandLine, directory, startup, process)) return kFailed;
        if (!waitForExit(process.processHandle(), code)) return kFailed;
    }
    LFile result(kCaptureFile, 'r');
    if (!result.isOpen()) return kFailed;
    if (output) {
        while (result.read(*output, 4096) > 0) {}
    }
    result.close();
    DeleteFileA(kCaptureFile);
    return static_cast<int>(code);
}

int runCommandPiped(const char* commandLine, const char* directory, LStream* output)
{
    LAnonymousPipe pipe;
    if (!pipe.isOpen() || !pipe.keepFromChildren(LAnonymousPipe::kReadEnd)) return kFailed;
    Sleep(kPollInterval);
    STARTUPINFOA startup = hiddenWithOutput(pipe.writeHandle());
    LProcess process;
    if (!startCommand(commandLine, directory, startup, process)) return kFailed;
    LString text;  // read, not yet passed on
    for (;;) {
        Sleep(kPollInterval);
        DWORD code = 0;
        if (!GetExitCodeProcess(process.processHandle(), &code)) {
            reportWindowsError(kExitCodeFailed);
            return kFailed;
        }
        // Only what is there: a read of an empty pipe would block, since
        // our own copy of the write end keeps it open.
        DWORD waiting = 0;
        if (!PeekNamedPipe(pipe.readHandle(), nullptr, 0, nullptr, &waiting, nullptr)) waiting = 0;
        int got = 0;
        if (waiting > 0) got = pipe.read(text, waiting < DWORD(kPipedChunk) ? int(waiting) : kPipedChunk);
        text.replaceAll(kOutputMarker, "");
        bool ended = code != STILL_ACTIVE && got == 0;
        // A marker cut in two by the reads is removed once it is whole.
        int keep = ended ? 0 : markerPrefixAtEnd(text);
        if (output && text.length() > keep) output->write(text.data(), text.length() - keep);
        text.erase(0, text.length() - keep);
        if (ended) return static_cast<int>(code);
    }
}

}  // namespace corvane
