/*
 * Ends the interpreter in rising steps: type the exit command, send Ctrl+Break and then Ctrl+C,
 * type the command again, and finally kill it. Each step runs only while the interpreter is still
 * running, and each waits up to about 500 ms (10 checks of 50 ms).
 */
#include "relay/InterpreterEnd.h"

#include "relay/BreakEvent.h"
#include "relay/RelayShared.h"

namespace corvane {

namespace {
constexpr int kChecks = 10;
constexpr int kCheckInterval = 50;
constexpr int kBreakPass = 0;
constexpr int kCtrlCPass = 5;
constexpr const char* kLineEnd = "\r\n";
}  // namespace

InterpreterEnd::InterpreterEnd(LProcess& interpreter, const LString* exitCommand, Typist type)
    : interpreter_(interpreter), exitCommand_(exitCommand), type_(std::move(type))
{
}

// The final check after the last sleep gives the full checks times interval, for example 10 × 50 =
// 500 ms, before it reports the interpreter as still running.
bool InterpreterEnd::waitForEnd(int checks, int interval)
{
    for (int i = 0; i < checks; ++i) {
        if (!interpreter_.isRunning()) return true;
        Sleep(static_cast<DWORD>(interval));
    }
    return !interpreter_.isRunning();
}

void InterpreterEnd::typeExitCommand()
{
    // Without an exit command this step is skipped, and nothing is typed.
    if (!exitCommand_) return;
    // The line end first closes whatever the user left half typed.
    type_(kLineEnd);
    LString line(*exitCommand_);
    line.append(kLineEnd);
    type_(line.c_str());
    waitForEnd(kChecks, kCheckInterval);
}

void InterpreterEnd::interruptInterpreter()
{
    // Break goes out on pass 0 and Ctrl+C on pass 5, so Ctrl+C follows about 250 ms later if the
    // break did not end the interpreter.
    for (int pass = 0; pass < kChecks; ++pass) {
        if (!interpreter_.isRunning()) return;
        if (pass == kBreakPass) sendBreak(interpreter_);
        if (pass == kCtrlCPass) interpreter_.sendCtrlEvent(true);
        Sleep(kCheckInterval);
    }
}

void InterpreterEnd::terminateInterpreter()
{
    interpreter_.kill();
    waitForEnd(kChecks, kCheckInterval);
}

int InterpreterEnd::run(bool seenRunning)
{
    // An interpreter never seen running gets the exit command and is then killed at once, with no
    // interrupt step.
    if (!seenRunning) {
        typeExitCommand();
        terminateInterpreter();
    } else {
        if (interpreter_.isRunning()) typeExitCommand();
        if (interpreter_.isRunning()) interruptInterpreter();
        if (interpreter_.isRunning()) typeExitCommand();
        if (interpreter_.isRunning()) terminateInterpreter();
    }
    // kRelayInterpreterSurvived is returned only if the interpreter is still running after the
    // kill and its wait.
    return interpreter_.isRunning() ? kRelayInterpreterSurvived : kRelayNormalEnd;
}

}  // namespace corvane
