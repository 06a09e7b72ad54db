#include "SessionStart.h"

#include "Connection.h"
#include "ServerApp.h"
#include "ServerWindow.h"
#include "TelnetNegotiation.h"

namespace corvane {

bool beginSession(Connection& connection, LoginResult& login)
{
    LSocket* client = connection.socket();
    if (!client) return false;
    PortRecord& record = connection.record();
    negotiateOptions(client, record.supressGA);

    AccessRequest request;
    request.client = client;
    request.peerAddress = connection.peerAddress();
    ServerApp* app = ServerApp::instance();
    request.localAddress = app ? app->localAddress : 0;
    request.settings = &connection.settings();
    request.record = &record;
    if (!checkAccess(request, login)) return false;

    connection.loginName = login.loginName;
    ServerWindowUse window;
    if (window) window->addConnection(connection);
    return true;
}

}  // namespace corvane
