/*
 * Shows a session's bytes in its connection's window, as they came or, with the port's binaryDspF,
 * as hex.
 */
#include "server/ports/Traffic.h"

#include "server/ports/Connection.h"

namespace corvane {

void showTraffic(Connection& connection, const char* bytes, int n, bool show, const LFont& font)
{
    if (!show || n <= 0) return;
    if (!connection.record().binaryDspF) {
        connection.showInWindow(bytes, n, font);
        return;
    }
    LString hex;
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        hex.appendFormat("%02X", b);
        // Rows break after each LF byte: "hi\n" shows as "68 69 0A" and a line break.
        hex.append(b == '\n' ? "\r\n" : " ");
    }
    connection.showInWindow(hex.data(), hex.length(), font);
}

}  // namespace corvane
