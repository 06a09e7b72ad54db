// The account configuration mode: a logged-in user changes his own
// password, home directory and initial commands from the telnet session.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "foundation/streams/LStream.h"
#include "foundation/threads/LStopSource.h"
#include "server/config/AccountRecord.h"

namespace corvane {

struct AccountConfigContext {
    LStream* client = nullptr;
    // The account the login attached; null when there was none.
    AccountRecord* account = nullptr;
    // Guards the account in the shared configuration (the settings lock).
    LCriticalSection* accountLock = nullptr;
    // The port's decoded backspace keys.
    LString backspaces;
    // Held by the caller; released for a moment after each line so that the
    // operator's disconnect and the traffic window can reach the connection.
    LCriticalSection* sessionLock = nullptr;
    const LStopSource* stop = nullptr;
    // Called after every command so the account list shows the change.
    void (*accountsChanged)() = nullptr;
};

// Runs the mode until "end", the client leaves or the session is stopped.
void accountConfigMode(AccountConfigContext& context);

// One command line applied to the account; returns the reply (empty for
// none). Exposed for the tests.
LString applyAccountCommand(AccountRecord& account, const LString& line);

}  // namespace corvane
