// The frame's commands that open the settings dialogs (those that add,
// and those that edit the row selected in a list, which they find through
// FrameChildren), and the dialogs' help and font picker wired to the
// toolkit's help pages and font dialog. Called once by the program before
// the frame is created; deleting rows, copying and disconnecting come with
// the list windows.
#pragma once

namespace corvane {

void installStandardCommands();

}  // namespace corvane
