// What a session shows in its connection's communication window.
#pragma once

#include "toolkit/graphics/LFont.h"

namespace corvane {

class Connection;

// Shows bytes in the given style when show is set and the connection has a
// window; with the port's binaryDspF each byte appears as "%02X" followed
// by a line break after LF and a blank otherwise.
void showTraffic(Connection& connection, const char* bytes, int n, bool show, const LFont& font);

}  // namespace corvane
