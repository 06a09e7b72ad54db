// What the server and its console relay agree on, named once for both
// programs: the message kinds of the channel, its time-outs, and the exit
// codes by which the relay tells the server why it ended.
#pragma once

namespace corvane {

class LString;

// Message kinds. Server to relay: input to type, Ctrl+Break, Ctrl+C, end of
// the session. Relay to server: the interpreter's standard output and
// (when kept apart) standard error.
constexpr const char* kRelayInput = "n";
constexpr const char* kRelayBreak = "b";
constexpr const char* kRelayCtrlC = "c";
constexpr const char* kRelayEnd = "B";
constexpr const char* kRelayOutput = "o";
constexpr const char* kRelayErrorOutput = "e";
// The data of the messages that carry none.
constexpr const char* kRelayNoData = "-";

constexpr int kRelayConnectTimeout = 2000;  // the relay's connect-back
constexpr int kRelayAcceptTimeout = 6000;   // the server's wait for it

// A received kind by its first byte; kOther for a kind this build does not
// know (a later peer's), which the receiver skips.
enum class RelayKind { kInput, kBreak, kCtrlC, kEnd, kOutput, kErrorOutput, kOther };
RelayKind relayKindOf(const LString& kind);

// The exit codes of the relay; the server logs any code above 0.
enum RelayExitCode {
    kRelayNormalEnd = 0,
    kRelayPendingErrors = 100,
    kRelayStartedByHand = 101,
    kRelayBadOption = 102,
    kRelayNoChannel = 103,
    kRelayNoCommand = 104,
    kRelayCannotConnect = 105,
    kRelayCannotRedirect = 106,
    kRelayCannotStartInterpreter = 107,
    kRelayReadFailed = 108,
    kRelayWriteFailed = 109,
    kRelayInterpreterSurvived = 111,
};

}  // namespace corvane
