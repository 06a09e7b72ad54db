// The command line of Corvd.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

struct ServerOptions {
    LString configFileName = "Corvd.cfg";
    bool serviceMode = false;
};

// Reads the words left to right. "-cfg NAME" / "/CFG NAME" (any case) names
// the configuration file, "-service" (any case, "-" only) sets service mode;
// every other word is reported and skipped, so start-up goes on.
ServerOptions parseServerOptions(const LStringList& words);

}  // namespace corvane
