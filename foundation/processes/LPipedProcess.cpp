#include "foundation/processes/LPipedProcess.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/core/Platform.h"

namespace corvane {

namespace {

constexpr const char* kCannotInvoke = "cannot invoke command '%s'";
constexpr const char* kCannotKill = "cannot kill child process";
constexpr const char* kCtrlEventFailed = "GenerateConsoleCtrlEvent() failed with code %d";
constexpr int kDelayStep = 50;
constexpr int kMaximumDelay = 500;
constexpr int kPumpStopWait = 2000;
// Passes in a row that find nothing, after the child has exited, before
// its output counts as complete: the reader thread may still hold bytes it
// has just taken from the pipe.
constexpr int kQuietPassesAfterExit = 2;

}  // namespace

LPipedProcess::LPipedProcess(const char* program, const char* directory)
{
    commandLine_ = program ? program : (isNT() ? "cmd.exe" : "command.com");
    directory_ = directory ? directory : ".";
    start();
}

LPipedProcess::~LPipedProcess()
{
    // The pump first: it uses the reader and the writer until it ends.
    stop(-1);
    if (reader_) {
        reader_->stop(0);
        // Frees the reader's blocked ReadFile. The pipe stays open until the
        // reader has gone: a closed handle's value may be reused at once,
        // and a reader entering ReadFile would read someone else's.
        stdout_.write(".", 1);
        reader_->stop(kPumpStopWait);
    }
    if (writer_) {
        writer_->stop(kPumpStopWait);
        // Still there: blocked in WriteFile on a child that does not read,
        // which only the end of the pipe frees.
        if (writer_->isRunning()) stdin_.close();
        writer_->stop(kPumpStopWait);
    }
    reader_.reset();
    writer_.reset();
    stdout_.close();
    stdin_.close();
}

int LPipedProcess::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    LLock lock(inputLock_);
    int taken = kBufferLimit - input_.length();
    if (taken > count) taken = count;
    if (taken <= 0) return 0;
    input_.append(static_cast<const char*>(bytes), taken);
    return taken;
}

int LPipedProcess::read(LString& destination, int maximum)
{
    LLock lock(outputLock_);
    int n = output_.length();
    if (maximum >= 0 && n > maximum) n = maximum;
    destination.append(output_.data(), n);
    output_.erase(0, n);
    return n;
}

int LPipedProcess::outputBuffered()
{
    LLock lock(outputLock_);
    return output_.length();
}

bool LPipedProcess::isRunning()
{
    if (!started_) return true;
    DWORD code = 0;
    if (!GetExitCodeProcess(child_.processHandle(), &code)) {
        reportWindowsError("GetExitCodeProcess() failed (2)");
        return true;
    }
    return code == STILL_ACTIVE;
}

bool LPipedProcess::sendCtrlEvent(bool ctrlC)
{
    if (!GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, started_ ? child_.processId() : 0)) {
        reportError(kCtrlEventFailed, static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

bool LPipedProcess::kill()
{
    if (!started_ || !TerminateProcess(child_.processHandle(), 0)) {
        reportWindowsError(kCannotKill);
        return false;
    }
    return true;
}

bool LPipedProcess::startChild()
{
    // The child gets one end of each pipe; ours stay out of it, or the
    // child would hold its own input open.
    if (stdin_.isOpen()) stdin_.keepFromChildren(LAnonymousPipe::kWriteEnd);
    if (stdout_.isOpen()) stdout_.keepFromChildren(LAnonymousPipe::kReadEnd);
    STARTUPINFOA& startup = child_.startupInfo();
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = stdin_.readHandle();
    startup.hStdOutput = stdout_.writeHandle();
    startup.hStdError = stdout_.writeHandle();
    child_.setCreationFlags(isNT() ? CREATE_NEW_PROCESS_GROUP : DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP);
    child_.setInheritHandles(true);
    child_.setDirectory(directory_.c_str());
    if (!child_.launch(commandLine_.c_str())) {
        reportWindowsError(kCannotInvoke, commandLine_.c_str());
        exitCode_ = kNoExitCode;
        return false;
    }
    reader_ = std::make_unique<LAsyncReader>(&stdout_);
    writer_ = std::make_unique<LAsyncWriter>(&stdin_);
    reader_->start();
    writer_->start();
    started_ = true;
    return true;
}

bool LPipedProcess::pumpOnce()
{
    bool moved = false;
    {
        LLock lock(inputLock_);
        if (!input_.empty()) {
            int taken = writer_->write(input_.c_str(), input_.length());
            if (taken > 0) {
                input_.erase(0, taken);
                inputConsumed_.set();
                moved = true;
            }
        }
    }
    {
        LLock lock(outputLock_);
        int room = kBufferLimit - output_.length();
        if (room > 0 && reader_->read(output_, room) > 0) {
            outputAvailable_.set();
            moved = true;
        }
    }
    return moved;
}

void LPipedProcess::run()
{
    if (!startChild()) return;
    int delay = 0;
    int quietAfterExit = 0;
    for (;;) {
        if (delay > 0) pause_.wait(delay);
        DWORD code = 0;
        if (!GetExitCodeProcess(child_.processHandle(), &code)) {
            reportWindowsError("GetExitCodeProcess() failed");
            exitCode_ = kNoExitCode;
            return;
        }
        exitCode_ = static_cast<int>(code);
        if (stopRequested()) return;
        if (pumpOnce()) {
            delay = 0;
            quietAfterExit = 0;
            continue;
        }
        if (code != STILL_ACTIVE && outputBuffered() == 0) {
            DWORD waiting = 0;
            PeekNamedPipe(stdout_.readHandle(), nullptr, 0, nullptr, &waiting, nullptr);
            if (waiting == 0 && ++quietAfterExit >= kQuietPassesAfterExit) return;
        }
        if (delay < kMaximumDelay) delay += kDelayStep;
    }
}

}  // namespace corvane
