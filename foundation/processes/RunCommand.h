// Running a command to its end: plain, with its output captured in a
// string, or with its output passed on to a stream while it runs.
#pragma once

#include "foundation/streams/LStream.h"
#include "foundation/text/LString.h"

namespace corvane {

// directory null: the current one. The exit code, or -1 when the command
// could not be started or watched.
int runCommand(const char* commandLine, const char* directory);

// Standard output and error go to a temporary file in the current
// directory, whose content is appended to output (when given) at the end.
// The exit code, or 10000 on failure.
int runCommandCaptured(const char* commandLine, const char* directory, LString* output);

// Standard output and error go through a pipe and are written to output
// (when given) as they come. The exit code, or 10000 on failure.
int runCommandPiped(const char* commandLine, const char* directory, LStream* output);

}  // namespace corvane
