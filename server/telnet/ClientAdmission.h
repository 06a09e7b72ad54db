// What every session does first with a new client: answer its telnet
// options, then let it in, refuse it or make it log in, as its zone says.
#pragma once

namespace corvane {

class Connection;

// Negotiates the options (supressGA lands in the connection's record) and
// runs the access step; on success the connection holds the login name,
// the account and the logon token of the login, if there was one. False:
// the client was refused or gave up, and the session ends.
//
// The session lock is not held meanwhile: a client may sit at "login: " as
// long as it likes, and the operator's windows must still reach the
// connection.
bool admitClient(Connection& connection);

}  // namespace corvane
