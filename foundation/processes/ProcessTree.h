// The processes a process has started, and theirs in turn.
#pragma once

#include <windows.h>

namespace corvane {

// Terminates every running descendant of the process processId (its
// children, their children, ...), leaving the process itself alone, with
// exitCode. Returns how many were ended. A failure to end one is reported
// and the others are still ended.
int terminateDescendants(DWORD processId, UINT exitCode);

}  // namespace corvane
