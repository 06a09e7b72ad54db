// The answers Corvane gives to a client's Telnet option requests, at the
// start of a session and at any later moment alike.
//
// By default the server never proposes anything: it answers what it is asked
// and refuses to echo, because it echoes on its own when the port says so.
// Clients that keep a local echo then show every line twice, so a port may
// offer to echo: the server then sends WILL ECHO and WILL SUPPRESS-GO-AHEAD
// before anything else, clients switch to character-at-a-time, and the
// server's own line editing does the work.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

struct TelnetOptionState {
    // The session's copy of the port's supressGA: DO sets it, DONT clears it.
    int* supressGA = nullptr;
    // The port offers to echo (offerEchoF) and the session echoes (echoF).
    bool offerEcho = false;
    bool echoing = false;
    // Offers sent and not answered yet: their answer needs no reply, or the
    // two sides would acknowledge each other for ever.
    bool echoOffered = false;
    bool suppressGoAheadOffered = false;

    // Every offer made has been answered or refused.
    bool offersAnswered() const { return !echoOffered && !suppressGoAheadOffered; }
};

// Appends the server's offers when the port offers echo, else nothing.
void appendOptionOffers(TelnetOptionState& state, LString& out);
// Appends the answer to IAC `command` `option` (nothing when none is due).
void appendOptionAnswer(unsigned char command, unsigned char option, TelnetOptionState& state, LString& out);

}  // namespace corvane
