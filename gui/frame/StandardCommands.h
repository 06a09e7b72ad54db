// The frame's commands that need no selection in a list, wired to the
// settings dialogs, and the dialogs' help and font picker wired to the
// toolkit's help pages and font dialog. Called once by the program before
// the frame is created; the commands that act on a selected row come with
// the list windows.
#pragma once

namespace corvane {

void installStandardCommands();

}  // namespace corvane
