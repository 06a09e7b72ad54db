// LJobObject: a group of processes that ends as one.
//
// Terminating a process leaves the processes it started running (a command
// interpreter's long-running command, for example). A process started in a
// job takes every process it starts into the job, and terminating the job
// ends them all. The job is created to end its processes when its last
// handle closes, so they also go when their owner dies.
#pragma once

#include <windows.h>

#include "foundation/core/LHandle.h"

namespace corvane {

class LJobObject {
public:
    // Creation failure is reported; the object then does nothing.
    LJobObject();
    LJobObject(const LJobObject&) = delete;
    LJobObject& operator=(const LJobObject&) = delete;

    bool valid() const { return job_.valid(); }
    HANDLE handle() const { return job_.get(); }
    // Failure is reported. The process is best assigned while it is still
    // suspended, so that nothing it starts escapes the job.
    bool assign(HANDLE process);
    // Ends every process of the job. False (reported) on failure.
    bool terminate(UINT exitCode);

private:
    LHandle job_;
};

}  // namespace corvane
