#include "server/telnet/ClientAdmission.h"

#include "server/ports/Connection.h"
#include "server/telnet/Login.h"
#include "server/telnet/TelnetNegotiation.h"
#include "server/telnet/TelnetOptions.h"

namespace corvane {

bool admitClient(Connection& connection)
{
    LSocket* client = connection.socket();
    if (!client) return false;

    // The session reads its record under its lock; the exchanges below work
    // on a copy so that they need not hold it.
    PortRecord record;
    {
        LLock hold(connection.lock());
        copyPortRecord(connection.record(), record);
    }
    TelnetOptionState& options = connection.telnetOptions();
    options.supressGA = &record.supressGA;
    options.offerEcho = record.offerEchoF != 0;
    options.echoing = record.echoF != 0;
    LString typedAhead;
    negotiateOptions(client, options, &typedAhead);
    {
        LLock hold(connection.lock());
        connection.record().supressGA = record.supressGA;
    }
    // From here on the session, the login included, reads the client
    // through its Telnet filter and character set, beginning with what it
    // typed during the negotiation.
    connection.startClientStream(record);
    if (TelnetClientStream* stream = connection.clientStream()) stream->unreadRaw(typedAhead);

    AccessRequest request;
    request.client = connection.client();
    request.peerAddress = connection.peerAddress();
    request.localAddress = connection.localAddress();
    request.settings = &connection.settings();
    // The account configuration mode edits the account in the server's own
    // list, so that is where the login finds it.
    request.accounts = &connection.liveSettings();
    request.record = &record;
    LoginResult result;
    if (!checkAccess(request, result)) return false;
    // A command sent along with the credentials is the session's first input.
    TelnetClientStream* stream = connection.clientStream();
    if (stream && !result.typeAhead.empty()) stream->unread(result.typeAhead);
    connection.loginName = result.loginName;
    connection.accountId = result.accountId;
    connection.logonToken = std::move(result.token);
    return true;
}

}  // namespace corvane
