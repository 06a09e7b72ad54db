/*
 * Keeps one action per command id in a fixed table indexed by id minus 1000; setFrameCommand fills
 * a slot and runFrameCommand calls it.
 */
#include "gui/frame/FrameCommands.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

// Every plugged-in command lies in 1000..1099.
constexpr int kFirstId = 1000;
constexpr int kIdCount = 100;

FrameCommand gCommands[kIdCount] = {};

bool inRange(int id) { return id >= kFirstId && id < kFirstId + kIdCount; }

}  // namespace

void setFrameCommand(int id, FrameCommand command)
{
    if (!inRange(id)) {
        reportError("no frame command %d", id);
        return;
    }
    gCommands[id - kFirstId] = command;
}

bool runFrameCommand(MainFrame& frame, int id)
{
    // An out-of-range id and an empty slot both give false, so the frame treats the command as
    // unhandled.
    if (!inRange(id) || !gCommands[id - kFirstId]) return false;
    gCommands[id - kFirstId](frame);
    return true;
}

}  // namespace corvane
