// ServerWindow: the main window as the server core sees it.
//
// The server sits below its windows: it must not include them, yet start-up
// creates the main window, and the close and end-session logic drive it.
// So the server names here the little it needs, gui/ implements it
// (MainFrame), and the program hands start-up a factory for it
// (CorvdMain.cpp). Everything else flows the other way: the frame calls
// down into the server (queryClose, endSession).
#pragma once

#include "../toolkit/LWindowPlacement.h"

namespace corvane {

class ServerWindow {
public:
    virtual ~ServerWindow() = default;

    virtual void setCaption(const char* text) = 0;
    // Whether a communication window is still registered with the frame.
    virtual bool hasCommWindows() = 0;
    // Posts a close request to the frame (the close logic retries this way).
    virtual void postCloseRequest() = 0;
    // Stores the frame's placement into the record it was created from and
    // releases its list windows and tray icon. Safe to call more than once.
    virtual void teardown() = 0;
};

// Creates and shows the main window, placed from (and later storing into)
// `placement`, which outlives it. Null when the window cannot be created.
using ServerWindowFactory = ServerWindow* (*)(LWindowPlacement& placement);

}  // namespace corvane
