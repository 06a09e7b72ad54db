// The start every session kind shares: answer the client's telnet options,
// decide its access (logging it in when its zone asks for that), and show
// it in the connection list.
#pragma once

#include "Login.h"

namespace corvane {

class Connection;

// False when the client was refused or left during the login; the session
// then ends at once. Called with the session lock held.
bool beginSession(Connection& connection, LoginResult& login);

}  // namespace corvane
