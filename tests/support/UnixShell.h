#pragma once
// Running Linux programs from a test that itself runs under Wine.
//
// Wine starts an ELF file given to CreateProcess as a native process, so a
// test can run /bin/sh (and through it socat, stty, kill). Wine hands back
// no process handle for such a process, so a script cannot be waited for
// directly: each ends by creating a marker file, which the test waits for.

#include "tests/support/Deadline.h"

#include <string>
#include <string_view>

namespace corvane::testing {

// The Linux form of a path on Wine's Z: drive ("Z:\work\x" -> "/work/x");
// empty for any other path.
std::string unixPath(std::string_view windowsPath);

// Writes `script` into `folder` (a Windows path on Z:) and runs it with
// /bin/sh, its standard handles on /dev/null. Returns once the script has
// finished; false when it could not start or did not finish by the
// deadline. A program the script leaves running in the background must
// keep its own standard handles off ours as well (ctest waits for them).
bool runUnixScript(const std::string& folder, std::string_view script, Deadline deadline = Deadline());

}  // namespace corvane::testing
