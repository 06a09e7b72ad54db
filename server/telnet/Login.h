// The access step of every session: whether a client may use the port at
// all, and whether it must log in first.
//
// The decision rests only on where the client is seen from: this computer,
// the intranet (the server's subnet) or the internet, each with its own
// policy in the settings. A login is a plain-text "login: " / "password: "
// dialogue checked against the server's own accounts or, with Windows
// security on, against the Windows account database; then the session later
// runs its shell under the Windows user that logged on.
//
// The functions take what they need of the connection as plain values, so
// the session thread calls them in one line and tests can play the client.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/core/LHandle.h"
#include "foundation/streams/LStream.h"
#include "server/config/AccountRecord.h"
#include "server/config/PortRecord.h"
#include "server/config/Settings.h"

namespace corvane {

// What a client of a refused zone is told before its connection closes.
constexpr const char* kForbiddenReply = "forbidden\r\n";

// Checks a name and password with the Windows logon service; on success
// *token receives the logon token, which the caller owns. On failure the
// reason is left in GetLastError.
using WindowsLogon = bool (*)(const char* name, const char* password, HANDLE* token);

// LogonUserA with an interactive logon, no domain and the default provider.
bool logonWindowsUser(const char* name, const char* password, HANDLE* token);

// The client whose access is decided, as its connection knows it.
struct AccessRequest {
    // The client's stream (borrowed). Its time-out is the caller's again
    // when the step returns.
    LStream* client = nullptr;
    // Both in host byte order.
    uint32_t peerAddress = 0;
    uint32_t localAddress = 0;  // the server's own address
    // The policies, subnetMask and ntSecurityF; read without their lock (the
    // session's own copy).
    Settings* settings = nullptr;
    // Where the accounts are looked up, under its lock; the account of a
    // login points in here. Null: in settings. The account configuration
    // mode edits the account it is given, so a session that offers it
    // passes the server's own settings here rather than its copy.
    Settings* accounts = nullptr;
    // The session's port settings: echoF and the decoded backspaces bsKeys.
    const PortRecord* record = nullptr;
    // Null: logonWindowsUser.
    WindowsLogon windowsLogon = nullptr;
};

// What a successful login found out; empty otherwise.
struct LoginResult {
    // As typed, after backspace editing.
    LString loginName;
    // The identity (RecordId) of the account of that name in the request's
    // account list, or RecordId::kNone (a name not in the list can still log
    // on to Windows). An identity, not a pointer: the operator may delete
    // the account while the session runs.
    uint32_t accountId = RecordId::kNone;
    // The Windows logon token, when Windows security made one. It is closed
    // with the result unless the caller takes it (token.detach()).
    LHandle token;
    // What the client typed ahead past the password line (a command sent
    // with the credentials): it belongs to the session.
    LString typeAhead;
};

// The policy (AccessPolicy) for a client at peerAddress: policyLocal for
// the server's own address and 127.0.0.1, policyIntra for an address that
// agrees with the server's in every bit of subnetMask, else policyInter.
int zonePolicy(uint32_t peerAddress, uint32_t localAddress, const Settings& settings);

// The whole access step: refuses the client with "forbidden\r\n", runs the
// login dialogue, or lets it in, as its zone's policy says. True when the
// session may go on; result then tells who logged in, if anybody did.
bool checkAccess(const AccessRequest& request, LoginResult& result);

// The login dialogue. Repeats until a login succeeds (true), or the client
// enters an empty name, goes away or the session is asked to stop (false,
// without a word).
bool login(const AccessRequest& request, LoginResult& result);

}  // namespace corvane
