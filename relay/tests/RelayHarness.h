// Test support: CorvdCon.exe run as the server runs it, with the test
// playing the server's side of the channel.
//
// The relay gets a hidden console of its own and runs in a job, so that
// whatever it leaves behind goes with the harness. Its standard output (where
// it reports its errors) goes to a log file the test can read.
#pragma once

#include <windows.h>

#include <memory>

#include "foundation/processes/LJobObject.h"
#include "foundation/processes/LProcess.h"
#include "foundation/network/LSocketChannel.h"
#include "channel/RelayChannel.h"
#include "tests/support/TempFolder.h"

namespace corvane::testing {

class RelayHarness {
public:
    RelayHarness();
    ~RelayHarness();

    // Starts the relay with "-cs PORT " and the arguments (withChannel), or
    // with the arguments alone.
    bool start(const char* arguments, bool withChannel = true);
    // Accepts the relay's connection and opens the server's reader and
    // writer.
    bool accept();
    // Probes and sends one message.
    bool send(const char* kind, const char* data, int n = -1);
    bool sendRaw(const char* bytes);
    // Collects the relay's messages until text has arrived in the output of
    // the kind ("o" or "e"), or the deadline passes.
    bool waitForOutput(const char* text, const char* kind = kRelayOutput, int milliseconds = 15000);
    // The relay's exit code, or -1 when it still runs after the deadline.
    int waitExit(int milliseconds = 15000);
    bool running();
    // Everything received of a kind so far.
    const LString& received(const char* kind) { return kind == kRelayErrorOutput ? errors_ : output_; }
    // What the relay wrote to its standard output.
    LString log();

    const TempFolder& folder() const { return folder_; }
    DWORD relayId() const { return relay_.processId(); }
    LSocketChannel& channel() { return channel_; }
    const char* port() const { return port_.c_str(); }
    // The relay is told to connect to `port` instead of the harness's channel.
    void usePort(const char* port) { port_.assign(port); }

private:
    void collect();

    TempFolder folder_;
    LSocketChannel channel_;
    LString port_;
    LJobObject job_;
    LProcess relay_;
    HANDLE logFile_ = INVALID_HANDLE_VALUE;
    std::unique_ptr<RelayTransferStream> reader_;
    std::unique_ptr<RelayTransferStream> writer_;
    LString output_;
    LString errors_;
};

// The path of CorvdCon.exe, beside the test program.
LString relayProgram();

}  // namespace corvane::testing
