#include "relay/BreakEvent.h"

#include "foundation/processes/ProcessTree.h"

namespace corvane {

namespace {
// What a console program ended by Ctrl+C or Ctrl+Break exits with.
constexpr UINT kEndedByControlEvent = 0xC000013A;
}  // namespace

bool sendBreak(LProcess& interpreter)
{
    if (interpreter.sendCtrlEvent(false)) return true;
    bool sent = interpreter.sendCtrlEvent(true);
    terminateDescendants(interpreter.processId(), kEndedByControlEvent);
    return sent;
}

}  // namespace corvane
