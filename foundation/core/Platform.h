// Which Windows we run on: the NT family or Windows 95/98. The shell
// session picks "cmd.exe" or "command.com" from it, and a few defaults
// differ on 95/98.
#pragma once

#include <windows.h>

namespace corvane {

bool isWin9x();
// Also when the version cannot be queried: every system still in use is NT.
bool isNT();
bool isWin2000OrLater();

// Tests answer the version query themselves (null: ask Windows again). The
// query returns false when it fails.
using VersionQuery = bool (*)(OSVERSIONINFOA& info);
void setVersionQuery(VersionQuery query);

}  // namespace corvane
