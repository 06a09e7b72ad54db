// ConsoleRelay: one run of CorvdCon. It connects back to the server's
// channel, starts the command interpreter with its standard handles on
// three pipes, pumps input and output until the interpreter, the server or
// a pump ends, and then makes sure the interpreter ends too.
//
// The interpreter and everything it starts run in a job: killing the
// interpreter alone would leave a long-running command of the session
// running for ever, and the job also takes them all down should the relay
// itself be killed.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "relay/RelayOptions.h"

namespace corvane {

class ConsoleRelay {
public:
    static constexpr const char* kApplicationName = "Corvane 2.061Console";

    explicit ConsoleRelay(const RelayOptions& options) : options_(options) {}

    // From the connect-back to the end; the exit code.
    int run();

    // Test seam: the standard handles the interpreter inherits. False (and
    // the run ends with 106) when they cannot be set.
    virtual bool redirectStandardHandles(HANDLE input, HANDLE output, HANDLE error);
    virtual ~ConsoleRelay() = default;

private:
    const RelayOptions& options_;
};

// The whole program: the command line's words (without the program name)
// in, the exit code out.
int runRelayProgram(const LStringList& words);

}  // namespace corvane
