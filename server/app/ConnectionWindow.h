// ConnectionWindow: a connection's communication window as the server core
// sees it. The window lives in gui/; the connection owns the object and
// only needs to bring it forward, retitle it and close it.
//
// Destroying the object releases the window: it unregisters from the frame
// and, if the window still exists, closes it and waits for it to go.
#pragma once

#include "toolkit/graphics/LFont.h"

namespace corvane {

class ConnectionWindow {
public:
    virtual ~ConnectionWindow() = default;

    // False once the operator has closed the window: the object stays with
    // the connection and drops what it is shown.
    virtual bool isReady() = 0;
    // Shows the window normal (restored) and gives it the focus. GUI thread.
    virtual void restoreAndFocus() = 0;
    virtual void setCaption(const char* text) = 0;
    // Asks the window to close; returns at once.
    virtual void postCloseRequest() = 0;
    // Appends traffic in the given style. Any thread.
    virtual void showTraffic(const char* bytes, int n, const LFont& font) { (void)bytes, (void)n, (void)font; }
};

}  // namespace corvane
