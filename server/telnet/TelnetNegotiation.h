// Telnet option negotiation at the start of every session.
//
// Corvane speaks only as much Telnet as keeps ordinary clients content. It
// opens no negotiation of its own, except the echo offers of a port that
// makes them (see TelnetOptions.h); it answers the option commands that arrive in the client's first
// moments and then hands the connection on. The work is bounded in passes
// and time-outs, so a client that speaks no Telnet, or speaks it badly,
// holds its session thread for a few seconds at most.
#pragma once

#include "foundation/streams/LStream.h"
#include "server/telnet/TelnetCodes.h"

namespace corvane {

// Answers the options the client asks for on its freshly accepted stream.
// supressGA becomes 1 when the client sends DO SUPPRESS-GO-AHEAD and 0 when
// it sends DONT; it is left alone otherwise. The stream's time-out is the
// caller's again on return; whatever the client sent meanwhile is consumed
// (the overload below can keep what it typed).
// Never fails: a dead connection simply brings no data.
void negotiateOptions(LStream* client, int& supressGA);
// The same for a port that may offer to echo; `options` carries the state
// of the offers on into the session. Once the server's offers have all been
// answered the exchange ends at once: the client's later requests are the
// session's to answer. What the client typed after its commands goes to
// `typedAhead` (raw bytes, commands and all) when given.
struct TelnetOptionState;
void negotiateOptions(LStream* client, TelnetOptionState& options, LString* typedAhead = nullptr);

}  // namespace corvane
