#include <winsock2.h>

#include "relay/tests/RelayHarness.h"

#include "foundation/files/ModulePath.h"
#include "tests/support/Deadline.h"

namespace corvane::testing {

namespace {
constexpr const char* kLogName = "relay.log";
}

LString relayProgram()
{
    LString path;
    moduleDirectory(path, true);
    path.append("CorvdCon.exe");
    return path;
}

RelayHarness::RelayHarness()
{
    const char* name = channel_.createServer();
    if (name) port_ = name;
}

RelayHarness::~RelayHarness()
{
    writer_.reset();
    reader_.reset();
    if (relay_.started() && relay_.isRunning()) relay_.kill();
    waitUntil([&] { return !relay_.isRunning(); });
    if (logFile_ != INVALID_HANDLE_VALUE) CloseHandle(logFile_);
}

bool RelayHarness::start(const char* arguments, bool withChannel)
{
    if (withChannel && port_.empty()) return false;
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    LString logPath = folder_ / kLogName;
    logFile_ = CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA& startup = relay_.startupInfo();
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = logFile_;
    startup.hStdError = logFile_;
    relay_.setCreationFlags(CREATE_NEW_CONSOLE);
    relay_.setInheritHandles(true);
    relay_.setDirectory(folder_.path());
    relay_.setJob(&job_);
    LString line("\"");
    line.append(relayProgram());
    line.append("\"");
    if (withChannel) {
        line.append(" -cs ");
        line.append(port_);
    }
    if (arguments && *arguments) {
        line.append(" ");
        line.append(arguments);
    }
    return relay_.start(line.c_str()) == 0;
}

bool RelayHarness::accept()
{
    if (channel_.acceptClient(kRelayAcceptTimeout) != 0) return false;
    reader_ = std::make_unique<RelayTransferStream>(&channel_, RelayTransferStream::kReader);
    writer_ = std::make_unique<RelayTransferStream>(&channel_, RelayTransferStream::kWriter);
    return true;
}

bool RelayHarness::send(const char* kind, const char* data, int n)
{
    return writer_ && probeWritable(*writer_) && writer_->send(kind, data, n);
}

bool RelayHarness::sendRaw(const char* bytes) { return channel_.write(bytes) > 0; }

void RelayHarness::collect()
{
    while (reader_ && messageReady(*reader_)) {
        LString kind, data;
        if (!reader_->receive(kind, data)) return;
        (relayKindOf(kind) == RelayKind::kErrorOutput ? errors_ : output_).append(data);
    }
}

bool RelayHarness::waitForOutput(const char* text, const char* kind, int milliseconds)
{
    return waitUntil(
        [&] {
            collect();
            return received(kind).findText(text) >= 0;
        },
        milliseconds);
}

int RelayHarness::waitExit(int milliseconds)
{
    bool ended = waitUntil(
        [&] {
            collect();
            return !relay_.isRunning();
        },
        milliseconds);
    collect();
    return ended ? relay_.exitCode() : -1;
}

bool RelayHarness::running() { return relay_.started() && relay_.isRunning(); }

LString RelayHarness::log() { return TempFolder::readFile((folder_ / kLogName).c_str()); }

}  // namespace corvane::testing
