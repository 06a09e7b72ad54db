// LPipedProcess: a child process whose standard input and output run through
// anonymous pipes, read and written as a stream without ever blocking.
//
// A pump thread starts the child, then moves bytes between the two bounded
// buffers the caller sees and the async reader and writer on the pipes,
// polling fast while there is traffic and slowing to twice a second when
// idle. It ends once the child has exited and its output has been taken.
// The destructor stops the pump before the reader and the writer it uses,
// and those before the pipes they use.
// Standard error goes into the output pipe too.
#pragma once

#include <memory>

#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/processes/LAsyncReader.h"
#include "foundation/processes/LAsyncWriter.h"
#include "foundation/processes/LProcess.h"
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LThread.h"

namespace corvane {

class LPipedProcess : public LThread, public LStream {
public:
    static constexpr int kBufferLimit = 2000;
    // The exit code before the child has ended, and after a failure.
    static constexpr int kNoExitCode = 10000;

    // program null: "cmd.exe" on NT, else "command.com". directory null:
    // the current one. The pump thread starts at once.
    explicit LPipedProcess(const char* program = nullptr, const char* directory = nullptr);
    ~LPipedProcess() override;

    // Appends what fits of the bytes (count < 0: up to the terminating 0)
    // to the input buffer; returns the bytes taken.
    int write(const void* bytes, int count = -1) override;
    // Moves up to maximum (< 0: all) bytes of the child's output.
    int read(LString& destination, int maximum = -1) override;
    bool isOpen() override { return isRunning() || outputBuffered() > 0; }
    // Output arrived / input was taken.
    HANDLE readableEvent() override { return outputAvailable_.handle(); }
    HANDLE writableEvent() override { return inputConsumed_.handle(); }
    using LStream::write;

    // Of the child: true until it has exited (also before it has started).
    bool isRunning();
    bool sendCtrlEvent(bool ctrlC);
    bool kill();
    int exitCode() const { return exitCode_; }
    const LString& commandLine() const { return commandLine_; }

    void run() override;

private:
    int outputBuffered();
    bool startChild();
    // One pass of moving bytes; true when something moved.
    bool pumpOnce();

    LAnonymousPipe stdin_{kBufferLimit};
    LAnonymousPipe stdout_{1000};
    LCriticalSection inputLock_;
    LString input_;
    LCriticalSection outputLock_;
    LString output_;
    LEvent inputConsumed_;
    LEvent outputAvailable_;
    LEvent pause_;
    LString commandLine_;
    LString directory_;
    std::atomic<int> exitCode_{kNoExitCode};
    LProcess child_;
    // Set by the pump once the child, the reader and the writer exist;
    // until then other threads leave them alone.
    std::atomic<bool> started_{false};
    std::unique_ptr<LAsyncReader> reader_;
    std::unique_ptr<LAsyncWriter> writer_;
};

}  // namespace corvane
