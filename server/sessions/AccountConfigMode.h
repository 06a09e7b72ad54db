// The account configuration mode: a logged-in user changes his own
// password, home directory and initial commands from the telnet session.
#pragma once

#include "foundation/streams/LStream.h"
#include "foundation/threads/LStopSource.h"
#include "server/config/Settings.h"

namespace corvane {

struct AccountConfigContext {
    LStream* client = nullptr;
    // The account list the login looked in (the server's own settings, so
    // that a change is saved with them), and the identity of the account
    // it attached (RecordId::kNone when there was none). The account is
    // looked up again, under the list's lock, for every command: the
    // operator may delete it meanwhile.
    Settings* accounts = nullptr;
    uint32_t accountId = RecordId::kNone;
    // The port's decoded backspace keys.
    LString backspaces;
    // The caller holds no lock of the connection while the mode runs: the
    // client may take its time over a line or stop reading the replies,
    // and the operator's windows must not wait for that.
    const LStopSource* stop = nullptr;
    // Where what the mode read past its last line goes (the client typed
    // ahead for the shell); dropped when null.
    LString* typeAhead = nullptr;
    // Called after every command so the account list shows the change.
    void (*accountsChanged)() = nullptr;
};

// Runs the mode until "end", the client leaves, the account is deleted or
// the session is stopped.
void accountConfigMode(AccountConfigContext& context);

// One command line applied to the account; returns the reply (empty for
// none). Exposed for the tests.
LString applyAccountCommand(AccountRecord& account, const LString& line);

}  // namespace corvane
