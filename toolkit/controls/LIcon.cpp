/*
 * Loads a named icon from the executable's module, reporting a missing one and keeping a null
 * handle.
 */
#include "toolkit/controls/LIcon.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

bool LIcon::load(const char* resourceName)
{
    icon_ = LoadIconA(GetModuleHandleA(nullptr), resourceName);
    if (!icon_) reportWindowsError("LoadIcon()");
    return icon_ != nullptr;
}

}  // namespace corvane
