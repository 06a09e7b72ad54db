#pragma once
// The server's files (log, configuration) are Shift-JIS. Narrow literals in
// the tests are compiled to Shift-JIS as well, so "起動" can be searched for
// directly; the search only matches at character boundaries, so a trail
// byte followed by a lead byte is never mistaken for a character.

#include "tests/support/Deadline.h"

#include <string>
#include <string_view>

namespace corvane::testing {

// The file's bytes; empty when it is missing or cannot be opened. Opens with
// full sharing, so a file the server holds open can be read.
std::string readFileBytes(const std::string& path);

bool containsShiftJis(std::string_view text, std::string_view wanted);

// Waits until the file contains `wanted` (for example a log line the server
// writes from another thread).
bool waitForFileContaining(const std::string& path, std::string_view wanted, Deadline deadline = Deadline());

}  // namespace corvane::testing
