// The name a shell session greets its client with: "login succeed as
// '%s'".
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

// Appends the name of the account the program runs under; reports a
// failure itself and leaves the name empty.
using UserNameLookup = void (*)(LString& destination);

// The login name when the shell runs under the client's logon token
// (underToken), else the server's own account. When that cannot be found
// the name is "(unknown)": the failure is in the error log once, and it
// stays out of the session's pending errors, so the session goes on.
LString greetingName(bool underToken, const LString& loginName, UserNameLookup lookup);

}  // namespace corvane
