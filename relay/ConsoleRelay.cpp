#include <winsock2.h>

#include "relay/ConsoleRelay.h"

#include <memory>

#include "foundation/core/LHandle.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "relay/InputPump.h"
#include "relay/InterpreterEnd.h"
#include "relay/KeyInjector.h"
#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/processes/LAsyncReader.h"
#include "foundation/processes/LAsyncWriter.h"
#include "foundation/processes/LJobObject.h"
#include "foundation/processes/LProcess.h"
#include "foundation/network/LSocketChannel.h"
#include "relay/OutputPump.h"
#include "channel/RelayChannel.h"
#include "relay/RelayShared.h"

namespace corvane {

namespace {

constexpr const char* kBannerFormat = "%s  %s\n";
constexpr const char* kBannerNotice = "Corvd がシェル接続ごとに起動するコンソール中継プログラムです";
constexpr const char* kNotByHand = "このプログラムを直接実行することはできません\n";
constexpr int kNotByHandPause = 3000;
constexpr int kEndPause = 100;
constexpr int kMainWait = 500;
constexpr int kSelfEndChecks = 10;
constexpr int kSelfEndInterval = 100;
// Bounds of the waits that let output drain and typed lines be taken.
constexpr int kDrainLimit = 1000;
constexpr int kLineTakenLimit = 200;
constexpr int kDrainPoll = 10;
// More than this unread in the input pipe, and a write might block: the
// interpreter is not reading, so typing would not help anyway.
constexpr DWORD kInputBacklogLimit = 2048;
constexpr const char* kInputLost = "the interpreter took no input: %d bytes lost";

// Writes to a handle it does not own: the relay's own console (or whatever
// its standard output was at start), where its reports go.
class HandleOutput : public LStream {
public:
    explicit HandleOutput(HANDLE handle) : handle_(handle) {}
    int write(const void* bytes, int count = -1) override
    {
        if (!bytes) return 0;
        if (count < 0) count = static_cast<int>(strlen(static_cast<const char*>(bytes)));
        DWORD written = 0;
        if (!WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr)) return 0;
        return static_cast<int>(written);
    }
    bool isOpen() override { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    using LStream::write;

private:
    HANDLE handle_;
};

DWORD unreadBytes(const LAnonymousPipe& pipe)
{
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe.readHandle(), nullptr, 0, nullptr, &waiting, nullptr)) return 0;
    return waiting;
}

// Polls until the condition holds or limit ms have passed.
template <class Condition> bool pollFor(Condition condition, int limit)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= static_cast<DWORD>(limit)) return false;
        Sleep(kDrainPoll);
    }
    return true;
}

// Everything one run holds, released in the reverse order.
struct RelayRun {
    RelayShared shared;
    LSocketChannel channel;
    LAnonymousPipe inputPipe;
    LAnonymousPipe outputPipe;
    LAnonymousPipe errorPipe;
    LJobObject job;
    LProcess interpreter;
    std::unique_ptr<RelayTransferStream> reader;
    std::unique_ptr<RelayTransferStream> writer;
    std::unique_ptr<LAsyncWriter> inputWriter;
    std::unique_ptr<KeyInjector> keys;
    LHandle console;
    std::unique_ptr<LAsyncReader> outputReader;
    std::unique_ptr<LAsyncReader> errorReader;
    std::unique_ptr<InputPump> inputPump;
    std::unique_ptr<OutputPump> outputPump;
    std::unique_ptr<OutputPump> errorPump;

    ~RelayRun()
    {
        // The streams restore the socket's time-out in the reverse order.
        writer.reset();
        reader.reset();
    }
};

}  // namespace

bool ConsoleRelay::redirectStandardHandles(HANDLE input, HANDLE output, HANDLE error)
{
    if (!SetStdHandle(STD_INPUT_HANDLE, input) || !SetStdHandle(STD_OUTPUT_HANDLE, output) ||
        !SetStdHandle(STD_ERROR_HANDLE, error)) {
        reportWindowsError("SetStdHandle() failed");
        return false;
    }
    return true;
}

int ConsoleRelay::run()
{
    RelayRun r;
    if (r.channel.connectServer(options_.channelPort.c_str(), kRelayConnectTimeout) != 0) return kRelayCannotConnect;

    // The interpreter inherits the relay's standard handles. With key
    // records it keeps reading the console, where the keys are typed.
    if (!r.inputPipe.isOpen() || !r.outputPipe.isOpen() || !r.errorPipe.isOpen()) return kRelayCannotRedirect;
    // The relay's own ends stay out of the interpreter (as does every
    // socket), so that nothing the shell starts holds them open.
    if (!r.inputPipe.keepFromChildren(LAnonymousPipe::kWriteEnd) ||
        !r.outputPipe.keepFromChildren(LAnonymousPipe::kReadEnd) ||
        !r.errorPipe.keepFromChildren(LAnonymousPipe::kReadEnd))
        return kRelayCannotRedirect;
    if (options_.keyRecords) {
        // The console itself, whatever standard input the relay was given.
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        r.console.attach(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inheritable, OPEN_EXISTING, 0, nullptr));
        if (!r.console.valid()) {
            reportWindowsError("CONIN$ : CreateFile()");
            return kRelayCannotRedirect;
        }
    }
    HANDLE inputEnd = options_.keyRecords ? r.console.get() : r.inputPipe.readHandle();
    HANDLE errorEnd = options_.separateErrors ? r.errorPipe.writeHandle() : r.outputPipe.writeHandle();
    if (!redirectStandardHandles(inputEnd, r.outputPipe.writeHandle(), errorEnd)) return kRelayCannotRedirect;

    r.interpreter.setInheritHandles(true);
    if (options_.hasDirectory) r.interpreter.setDirectory(options_.directory.c_str());
    r.interpreter.setCreationFlags(options_.interpreterIsCommandCom() ? DETACHED_PROCESS : CREATE_NEW_PROCESS_GROUP);
    if (r.job.valid()) r.interpreter.setJob(&r.job);
    if (r.interpreter.start(options_.commandLine.c_str()) != 0) return kRelayCannotStartInterpreter;

    r.reader = std::make_unique<RelayTransferStream>(&r.channel, RelayTransferStream::kReader);
    r.writer = std::make_unique<RelayTransferStream>(&r.channel, RelayTransferStream::kWriter);

    if (options_.keyRecords) {
        r.keys = std::make_unique<KeyInjector>(r.console);
    } else {
        r.inputWriter = std::make_unique<LAsyncWriter>(&r.inputPipe);
        r.inputWriter->start();
    }
    r.outputReader = std::make_unique<LAsyncReader>(&r.outputPipe);
    r.errorReader = std::make_unique<LAsyncReader>(&r.errorPipe);
    r.outputReader->start();
    r.errorReader->start();

    r.inputPump = std::make_unique<InputPump>(r.shared, *r.reader, r.interpreter, r.inputWriter.get(), r.keys.get());
    r.outputPump =
        std::make_unique<OutputPump>(r.shared, *r.writer, r.outputReader.get(), kRelayOutput, options_.readInterval);
    r.errorPump = std::make_unique<OutputPump>(r.shared, *r.writer, r.errorReader.get(), kRelayErrorOutput,
                                               options_.readInterval);
    r.inputPump->start();
    r.outputPump->start();
    r.errorPump->start();

    // Until the interpreter ends (once it has been seen running), the
    // server closes the channel or sends its end, or a pump gives up.
    LEventSet pumpsEnded;
    pumpsEnded.add(r.inputPump->endedEvent());
    pumpsEnded.add(r.outputPump->endedEvent());
    pumpsEnded.add(r.errorPump->endedEvent());
    // Checked at once too: an interpreter that is done before the first
    // check (a single command) must still count as seen, or the relay would
    // wait for it for ever.
    bool seenRunning = r.interpreter.isRunning();
    for (;;) {
        pumpsEnded.wait(kMainWait);
        if (r.interpreter.isRunning()) seenRunning = true;
        else if (seenRunning) break;
        if (!r.channel.isOpen()) break;
        if (!r.inputPump->isRunning() || !r.outputPump->isRunning() || !r.errorPump->isRunning()) break;
    }
    pollFor([&] { return !r.interpreter.isRunning(); }, kSelfEndChecks * kSelfEndInterval);

    // What the interpreter wrote just before it ended is still on its way:
    // let the output pumps send it before they stop.
    if (!r.interpreter.isRunning() && r.channel.isOpen() && r.outputPump->isRunning() && r.errorPump->isRunning()) {
        r.outputPump->hurry();
        r.errorPump->hurry();
        pollFor(
            [&] {
                return unreadBytes(r.outputPipe) == 0 && unreadBytes(r.errorPipe) == 0 &&
                       r.outputReader->buffered() == 0 && r.errorReader->buffered() == 0 &&
                       r.outputPump->buffered() == 0 && r.errorPump->buffered() == 0;
            },
            kDrainLimit);
    }

    r.inputPump->stop(0);
    r.outputPump->stop(0);
    r.errorPump->stop(0);
    r.inputPump.reset();
    r.outputPump.reset();
    r.errorPump.reset();

    // Typing goes line by line, each once the interpreter has taken the one
    // before: cmd.exe under Wine drops a second line that arrives with the
    // first.
    auto type = [&](const char* text) {
        if (r.keys) {
            // A keyboard ends a line with Enter alone; a typed line feed
            // would open the next line with a stray character.
            LString keys(text);
            keys.replaceAll("\r\n", "\r");
            r.keys->injectKeys(keys);
            return;
        }
        if (unreadBytes(r.inputPipe) > kInputBacklogLimit) return;
        // A full buffer takes only part: the rest goes once there is room,
        // or is reported as lost when none comes in time.
        r.inputWriter->setTimeout(kLineTakenLimit);
        int length = static_cast<int>(strlen(text));
        for (int sent = 0; sent < length;) {
            int taken = r.inputWriter->write(text + sent, length - sent);
            if (taken <= 0) {
                reportError(kInputLost, length - sent);
                return;
            }
            sent += taken;
        }
        pollFor([&] { return r.inputWriter->buffered() == 0 && unreadBytes(r.inputPipe) == 0; }, kLineTakenLimit);
    };
    InterpreterEnd end(r.interpreter, options_.hasExitCommand ? &options_.exitCommand : nullptr, type);
    int endCode = end.run(seenRunning);
    if (endCode != kRelayNormalEnd) r.shared.exitCode = endCode;

    // A reader blocked in ReadFile needs a byte to return; an empty pipe
    // takes one without blocking, and a pipe with bytes frees it anyway.
    r.outputReader->stop(0);
    r.errorReader->stop(0);
    if (unreadBytes(r.outputPipe) == 0) r.outputPipe.write("\n", 1);
    if (unreadBytes(r.errorPipe) == 0) r.errorPipe.write("\n", 1);
    r.outputReader.reset();
    r.errorReader.reset();
    if (r.inputWriter) {
        // A writer blocked in WriteFile waits for the pipe to be read: read
        // away what the interpreter left.
        r.inputWriter->stop(0);
        for (DWORD left = unreadBytes(r.inputPipe); left > 0; left = unreadBytes(r.inputPipe)) {
            LString drained;
            if (r.inputPipe.read(drained, static_cast<int>(left)) <= 0) break;
        }
        r.inputWriter.reset();
    }
    return r.shared.exitCode;
}

int runRelayProgram(const LStringList& words)
{
    // Reports go to the relay's own console (or whatever its standard
    // output was at start); the standard handles change for the interpreter.
    HandleOutput console(GetStdHandle(STD_OUTPUT_HANDLE));
    attachError(&console);
    attachNotice(&console);
    struct Detach {
        HandleOutput& console;
        ~Detach()
        {
            detachError(&console);
            detachNotice(&console);
        }
    } detach{console};

    RelayOptions options;
    int code = options.parse(words);
    if (code == kRelayStartedByHand) {
        console.print(kBannerFormat, ConsoleRelay::kApplicationName, kBannerNotice);
        console.write(kNotByHand);
        Sleep(kNotByHandPause);
        return code;
    }
    if (code != 0) return code;
    if (reportedMessageCount() > 0) return kRelayPendingErrors;

    ConsoleRelay relay(options);
    code = relay.run();
    Sleep(kEndPause);
    return code;
}

}  // namespace corvane
