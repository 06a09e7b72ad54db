#include "server/telnet/Login.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LBufferedStream.h"
#include "foundation/network/LSocket.h"
#include "foundation/threads/LThread.h"
#include "foundation/reporting/ThreadMessages.h"
#include "server/telnet/LineInput.h"
#include "server/config/PasswordDigest.h"

namespace corvane {

namespace {

constexpr const char* kNewLine = "\r\n";
constexpr const char* kLoginPrompt = "login: ";
constexpr const char* kPasswordPrompt = "password: ";
constexpr const char* kIncorrectLoginName = "incorrect login name\r\n\r\n";
constexpr const char* kIncorrectPassword = "incorrect password\r\n\r\n";
constexpr const char* kLoginFailed = "login failed";
// Without the reporter's text (it drops reports past its message limit),
// the client is still told why it gets a new prompt.
constexpr const char* kLoginFailedWithCode = "login failed (CODE = %u)\n";

// A person at the prompts waits as long as he likes; the dialogue ends when
// he leaves or the session is stopped, not after a time.
constexpr int kWaitForEver = -1;

// Gives the client's stream back with the time-out it came with, however
// the dialogue ends.
class TimeoutScope {
public:
    TimeoutScope(LStream* stream, int milliseconds) : stream_(stream), previous_(stream->getTimeout())
    {
        stream_->setTimeout(milliseconds);
    }
    ~TimeoutScope() { stream_->setTimeout(previous_); }
    TimeoutScope(const TimeoutScope&) = delete;
    TimeoutScope& operator=(const TimeoutScope&) = delete;

private:
    LStream* stream_;
    int previous_;
};

bool dialogueOver(LStream* client, int lineEnd)
{
    // With no time-out a line read ends without its line end only when the
    // client has gone or the session is stopping.
    return lineEnd < 0 || !client->isOpen() || currentThread().stopRequested();
}

enum class AccountCheck { kUnknownName, kWrongPassword, kPasswordAccepted };

// The first account of that name (exact bytes); the password is checked
// against it unless it has none. Under the list's lock, held for nothing
// else, since the operator may be editing the accounts meanwhile.
AccountCheck checkAccount(Settings& accounts, const LString& name, const LString& password, uint32_t* foundId)
{
    LString digest = password;
    passwordDigest(digest);
    LLock hold(accounts.lock);
    *foundId = RecordId::kNone;
    AccountRecord* found = nullptr;
    for (int i = 0; i < accounts.accountCount(); ++i) {
        AccountRecord* account = accounts.accountAt(i);
        if (account && account->name == name) {
            found = account;
            break;
        }
    }
    if (!found) return AccountCheck::kUnknownName;
    *foundId = found->id.value();
    if (found->password.empty() || found->password == digest) return AccountCheck::kPasswordAccepted;
    return AccountCheck::kWrongPassword;
}

// The report goes to the log like any other; the client gets the same text,
// so the person at the prompt learns what Windows said.
void tellLogonFailure(LStream* client)
{
    DWORD code = GetLastError();
    // Only this failure is the client's business, not what the thread
    // collected before (those texts have reached the log already).
    clearThreadMessages();
    SetLastError(code);
    reportWindowsError(kLoginFailed);
    LString text;
    joinThreadMessages(text);
    if (text.empty()) text.appendFormat(kLoginFailedWithCode, static_cast<unsigned>(code));
    text.lfToCrlf();
    client->write(text);
}

}  // namespace

bool logonWindowsUser(const char* name, const char* password, HANDLE* token)
{
    *token = nullptr;
    return LogonUserA(name, nullptr, password, LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, token) != FALSE;
}

int zonePolicy(uint32_t peerAddress, uint32_t localAddress, const Settings& settings)
{
    int policy;
    if (peerAddress == localAddress || peerAddress == LSocket::kLoopbackAddress) policy = settings.policyLocal;
    else if ((peerAddress & settings.subnetMask) == (localAddress & settings.subnetMask)) policy = settings.policyIntra;
    else policy = settings.policyInter;
    // A value the policy dialog cannot make comes from a damaged or
    // hand-edited file; it must not open the port to everybody.
    if (policy != kPolicyForbidden && policy != kPolicyAllowed) policy = kPolicyLogin;
    return policy;
}

bool checkAccess(const AccessRequest& request, LoginResult& result)
{
    if (!request.client || !request.settings || !request.record) return false;
    switch (zonePolicy(request.peerAddress, request.localAddress, *request.settings)) {
    case kPolicyForbidden: request.client->write(kForbiddenReply); return false;
    case kPolicyAllowed: return true;
    default: return login(request, result);
    }
}

bool login(const AccessRequest& request, LoginResult& result)
{
    result.loginName.clear();
    result.accountId = RecordId::kNone;
    result.token.close();
    LStream* client = request.client;
    if (!client || !request.settings || !request.record) return false;
    Settings& settings = *request.settings;
    Settings& accounts = request.accounts ? *request.accounts : settings;
    const PortRecord& record = *request.record;
    TimeoutScope timeout(client, kWaitForEver);
    LBufferedStream reader(client);

    client->write(kNewLine);
    for (;;) {
        LString name;
        client->write(kLoginPrompt);
        int end = readLine(reader, name, record.echoF ? client : nullptr, kLineInputLimit);
        client->write(kNewLine);
        if (dialogueOver(client, end) || name.empty()) return false;

        // Never echoed: the password is not shown, whatever the port says.
        LString password;
        client->write(kPasswordPrompt);
        end = readLine(reader, password, nullptr, kLineInputLimit);
        client->write(kNewLine);
        if (dialogueOver(client, end)) return false;

        applyBackspaces(name, record.bsKeys);
        applyBackspaces(password, record.bsKeys);
        uint32_t accountId = RecordId::kNone;
        AccountCheck check = checkAccount(accounts, name, password, &accountId);

        if (settings.ntSecurityF) {
            WindowsLogon logon = request.windowsLogon ? request.windowsLogon : logonWindowsUser;
            HANDLE token = nullptr;
            if (!logon(name.c_str(), password.c_str(), &token)) {
                tellLogonFailure(client);
                continue;
            }
            client->write(kNewLine);
            result.token.attach(token);
        } else if (check == AccountCheck::kUnknownName) {
            client->write(kIncorrectLoginName);
            continue;
        } else if (check == AccountCheck::kWrongPassword) {
            client->write(kIncorrectPassword);
            continue;
        }
        result.loginName = name;
        result.accountId = accountId;
        takeTypedAhead(reader, end, result.typeAhead);
        return true;
    }
}

}  // namespace corvane
