#include "server/telnet/TelnetOptions.h"

#include "server/telnet/TelnetCodes.h"

namespace corvane {

using namespace telnet;

namespace {

constexpr char kTerminalType[] = "DEC-VT100";

void appendCommand(unsigned char verb, unsigned char option, LString& out)
{
    out.appendChar(kIac);
    out.appendChar(verb);
    out.appendChar(option);
    if (verb == kWill && option == kOptionTerminalType) {
        // Nobody asks for the type after agreeing to send it, so it goes at once.
        out.appendChar(kIac);
        out.appendChar(kSb);
        out.appendChar(kOptionTerminalType);
        out.appendChar(kTerminalTypeIs);
        out.append(kTerminalType);
        out.appendChar(kIac);
        out.appendChar(kSe);
    }
}

// Agrees with whatever the client proposes. Commands other than the four
// option verbs get no answer.
void answerInKind(unsigned char command, unsigned char option, LString& out)
{
    switch (command) {
    case kDo: appendCommand(kWill, option, out); break;
    case kDont: appendCommand(kWont, option, out); break;
    case kWill: appendCommand(kDo, option, out); break;
    case kWont: appendCommand(kDont, option, out); break;
    default: break;
    }
}

}  // namespace

void appendOptionOffers(TelnetOptionState& state, LString& out)
{
    if (!state.offerEcho) return;
    if (state.echoing) {
        appendCommand(kWill, kOptionEcho, out);
        state.echoOffered = true;
    }
    appendCommand(kWill, kOptionSuppressGoAhead, out);
    state.suppressGoAheadOffered = true;
}

void appendOptionAnswer(unsigned char command, unsigned char option, TelnetOptionState& state, LString& out)
{
    switch (option) {
    case kOptionEcho:
        if (state.offerEcho && state.echoing && command == kDo) {
            // The answer to our own offer is not answered again.
            if (!state.echoOffered) appendCommand(kWill, kOptionEcho, out);
            state.echoOffered = false;
        } else if (state.offerEcho && command == kDont) {
            state.echoOffered = false;
            appendCommand(kWont, kOptionEcho, out);
        } else {
            // Echo is not negotiated: the server echoes on its own when the
            // port is set to, whatever the client asks for.
            appendCommand(kDont, kOptionEcho, out);
        }
        break;
    case kOptionSuppressGoAhead:
        if (command == kDo && state.supressGA) *state.supressGA = 1;
        else if (command == kDont && state.supressGA) *state.supressGA = 0;
        if (command == kDo && state.suppressGoAheadOffered) {
            state.suppressGoAheadOffered = false;
            break;
        }
        // A refusal answers the offer too.
        if (command == kDont) state.suppressGoAheadOffered = false;
        answerInKind(command, option, out);
        break;
    case kOptionTerminalType: answerInKind(command, option, out); break;
    default: appendCommand(kDont, option, out); break;
    }
}

}  // namespace corvane
