#include "relay/BreakEvent.h"

namespace corvane {

bool sendBreak(LProcess& interpreter)
{
    if (interpreter.sendCtrlEvent(false)) return true;
    return interpreter.sendCtrlEvent(true);
}

}  // namespace corvane
