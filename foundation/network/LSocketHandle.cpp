/*
 * Closes a WinSock socket or event object for LOwner's traits, returning whether the call
 * succeeded and reporting any failure with the given text unless it is null.
 */
#include <winsock2.h>

#include "foundation/network/LSocketHandle.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

bool SocketTraits::close(Value socket, const char* failureText)
{
    if (closesocket(static_cast<SOCKET>(socket)) != SOCKET_ERROR) return true;
    if (failureText) reportWinSockError("%s", failureText);
    return false;
}

bool NetworkEventTraits::close(Value event, const char* failureText)
{
    if (WSACloseEvent(event)) return true;
    if (failureText) reportWinSockError("%s", failureText);
    return false;
}

}  // namespace corvane
