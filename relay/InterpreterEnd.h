// InterpreterEnd: how the relay ends an interpreter that is still running
// when the session is over. Politely first (the exit command, typed as the
// user would), then with Ctrl+Break and Ctrl+C, the exit command once more,
// and at last by force. Each step waits a moment and the sequence stops as
// soon as the interpreter has gone.
#pragma once

#include <functional>

#include "foundation/processes/LProcess.h"
#include "foundation/text/LString.h"

namespace corvane {

class InterpreterEnd {
public:
    // Types one piece of text into the interpreter's input.
    using Typist = std::function<void(const char* text)>;

    // exitCommand null: there is none to type. All borrowed.
    InterpreterEnd(LProcess& interpreter, const LString* exitCommand, Typist type);

    // The whole sequence; 0, or 111 when the interpreter survived it. An
    // interpreter that was never seen running gets the exit command and the
    // termination whatever it seems to be doing now.
    int run(bool seenRunning);

    void typeExitCommand();
    void interruptInterpreter();
    void terminateInterpreter();

private:
    // Up to checks checks, interval ms apart; true when it has ended.
    bool waitForEnd(int checks, int interval);

    LProcess& interpreter_;
    const LString* exitCommand_;
    Typist type_;
};

}  // namespace corvane
