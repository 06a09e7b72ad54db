// The service program's main routine: the NT service "CorvdService", which
// starts Corvd with "-service" when the service starts and asks it to close
// when the service stops.
//
// Everything it does is written to "CorvdService.log" beside the program,
// emptied at each start: a service has nobody to show a message to.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

// Started by hand (any word on the command line, or not NT) it refuses
// with a message box and returns 1. Otherwise it returns when the service
// has stopped: 0, or the system's error code when it could not become a
// service at all.
int runServiceWrapper(const LStringList& words);

}  // namespace corvane
