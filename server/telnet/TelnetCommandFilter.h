// Telnet commands in the middle of a session.
//
// After the start-up negotiation a client still sends commands now and
// then: Linux telnet turns Ctrl+C into IAC IP followed by IAC DO
// TIMING-MARK, some clients ask "are you there", late option requests and
// window-size subnegotiations arrive whenever the user resizes. IAC is never
// user data in Telnet (0xFF does not even occur in Shift-JIS text), so every
// session passes what the client sends through this filter first; only the
// data reaches the program, the line or the other clients.
//
// The filter keeps its state between reads: a command or a subnegotiation
// cut by the network is completed by the next read.
#pragma once

#include "foundation/text/LString.h"
#include "server/telnet/TelnetOptions.h"

namespace corvane {

class TelnetCommandFilter {
public:
    // What one read of the client brought.
    struct Result {
        // The client's data without commands; IAC IAC is one 0xFF, an
        // interrupt is the port's interrupt key.
        LString data;
        // Answers to send at once (option answers, the "are you there" reply).
        LString replies;
        // Answers that must follow the handling of `data`: the timing mark
        // that tells the client its interrupt has been passed on.
        LString afterData;
    };

    // interruptKey: the bytes IAC IP and IAC BRK stand for (the port's
    // decoded Ctrl+Break key; Ctrl+C when that is empty). Both are copied.
    TelnetCommandFilter(TelnetOptionState& options, const LString& interruptKey);

    // Filters n bytes that the client sent; appends to `result`.
    void take(const char* bytes, int n, Result& result);

private:
    enum class State { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };

    void command(unsigned char c, Result& result);

    TelnetOptionState& options_;
    LString interruptKey_;
    State state_ = State::kData;
    unsigned char verb_ = 0;
};

}  // namespace corvane
