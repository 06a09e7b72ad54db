// FrameCommands: the actions other parts of the GUI plug into the frame's
// menus.
//
// The frame routes every command of its menu bar, tray popup and the lists'
// context menus. Where the action lives elsewhere (a settings dialog, a list
// window, the service installer) its owner registers it here once at start,
// before the frame is created:
//
//   setFrameCommand(kLogFileCommand, [](MainFrame& frame) { runLogFileDialog(frame); });
//
// A command nobody registered does nothing.
#pragma once

namespace corvane {

class MainFrame;

using FrameCommand = void (*)(MainFrame& frame);

// Registers (or, with null, removes) the action for a command id of
// CommandIds.h. GUI thread.
void setFrameCommand(int id, FrameCommand command);
// Runs the registered action; false when there is none.
bool runFrameCommand(MainFrame& frame, int id);

}  // namespace corvane
