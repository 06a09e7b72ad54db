// LSocketHandle and LNetworkEvent: owners of a WinSock socket and of a
// WinSock event object, which close with their own calls (closesocket,
// WSACloseEvent) rather than CloseHandle.
//
// The socket is kept as an integer of its size, so that this header needs
// no winsock2.h (which must come before windows.h wherever it is included).
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/core/LOwner.h"

namespace corvane {

struct SocketTraits {
    using Value = uintptr_t;                   // SOCKET
    static constexpr Value kNone = ~Value(0);  // INVALID_SOCKET
    static Value none() { return kNone; }
    static bool valid(Value socket) { return socket != kNone; }
    // closesocket; a failure is reported with failureText unless it is null.
    static bool close(Value socket, const char* failureText);
};

struct NetworkEventTraits {
    using Value = HANDLE;  // WSAEVENT; WSA_INVALID_EVENT is null
    static Value none() { return nullptr; }
    static bool valid(Value event) { return event != nullptr; }
    // WSACloseEvent; a failure is reported with failureText unless it is null.
    static bool close(Value event, const char* failureText);
};

using LSocketHandle = LOwner<SocketTraits>;
using LNetworkEvent = LOwner<NetworkEventTraits>;

}  // namespace corvane
