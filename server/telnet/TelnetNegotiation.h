// Telnet option negotiation at the start of every session.
//
// Corvane speaks only as much Telnet as keeps ordinary clients content. It
// never opens a negotiation itself and sends nothing before the client has
// spoken; it answers the option commands that arrive in the client's first
// moments and then hands the connection on. The work is bounded in passes
// and time-outs, so a client that speaks no Telnet, or speaks it badly,
// holds its session thread for a few seconds at most.
#pragma once

#include "foundation/streams/LStream.h"

namespace corvane {

namespace telnet {

// Command bytes (RFC 854).
constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

// Two-byte commands a client may send during a session.
constexpr unsigned char kNop = 241;
constexpr unsigned char kBreak = 243;
constexpr unsigned char kInterruptProcess = 244;
constexpr unsigned char kAreYouThere = 246;

// Options answered by number.
constexpr unsigned char kOptionEcho = 1;
constexpr unsigned char kOptionSuppressGoAhead = 3;
constexpr unsigned char kOptionTerminalType = 24;
constexpr unsigned char kOptionTimingMark = 6;

// TERMINAL-TYPE subnegotiation code for "here is my type".
constexpr unsigned char kTerminalTypeIs = 0;

}  // namespace telnet

// Answers the options the client asks for on its freshly accepted stream.
// supressGA becomes 1 when the client sends DO SUPPRESS-GO-AHEAD and 0 when
// it sends DONT; it is left alone otherwise. The stream's time-out is the
// caller's again on return; whatever the client sent meanwhile is consumed.
// Never fails: a dead connection simply brings no data.
void negotiateOptions(LStream* client, int& supressGA);
// The same for a port that may offer to echo; `options` carries the state
// of the offers on into the session.
struct TelnetOptionState;
void negotiateOptions(LStream* client, TelnetOptionState& options);

}  // namespace corvane
