/*
 * Wraps a Windows job object that kills its processes when its last handle closes. The constructor
 * creates the job and sets that limit. assign and terminate act only when creation succeeded, and
 * every failing call is reported.
 */
#include "foundation/processes/LJobObject.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

LJobObject::LJobObject()
{
    job_.attach(CreateJobObjectA(nullptr, nullptr));
    if (!job_.valid()) {
        reportWindowsError("CreateJobObject() failed");
        return;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    // Zeroing leaves all other limits unset, so kill-on-close is the only one the job imposes.
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        reportWindowsError("SetInformationJobObject() failed");
}

bool LJobObject::assign(HANDLE process)
{
    if (!job_.valid()) return false;
    if (!AssignProcessToJobObject(job_, process)) {
        reportWindowsError("AssignProcessToJobObject() failed");
        return false;
    }
    return true;
}

bool LJobObject::terminate(UINT exitCode)
{
    if (!job_.valid()) return false;
    if (!TerminateJobObject(job_, exitCode)) {
        reportWindowsError("TerminateJobObject() failed");
        return false;
    }
    return true;
}

}  // namespace corvane
