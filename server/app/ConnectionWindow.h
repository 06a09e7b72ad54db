// ConnectionWindow: a connection's communication window as the server core
// sees it. The window lives in gui/; the connection owns the object and
// only needs to bring it forward, retitle it, feed it and let it go.
//
// The locking rule that keeps the server from hanging: session threads call
// showTraffic and setCaption while they hold the connection's link lock
// (and perhaps its session lock), and the GUI thread takes those locks too
// (a forced disconnect takes the registry lock, then the link lock). So no
// call below that may come from a session thread ever waits for the GUI
// thread: the window keeps what it is given under a lock of its own that
// is held only to copy bytes, and posts itself a message to show them.
// Only restoreAndFocus, which runs on the GUI thread, touches the window
// directly.
//
// The object is destroyed on the GUI thread only, which owns the window:
// release hands it over from whatever thread the connection ends on.
#pragma once

#include "toolkit/graphics/LFont.h"

namespace corvane {

class ConnectionWindow {
public:
    // False once the operator has closed the window: the object stays with
    // the connection and drops what it is shown.
    virtual bool isReady() = 0;
    // Shows the window normal (restored) and gives it the focus. GUI thread.
    virtual void restoreAndFocus() = 0;
    // Any thread; never waits for the GUI thread.
    virtual void setCaption(const char* text) = 0;
    // The connection is ending: from now on the window drops what it is
    // shown, closes at once and the object is destroyed on the GUI thread.
    // The caller must forget it. Any thread; never waits.
    virtual void release() = 0;
    // Appends traffic in the given style. Any thread; never waits for the
    // GUI thread.
    virtual void showTraffic(const char* bytes, int n, const LFont& font) { (void)bytes, (void)n, (void)font; }

protected:
    // Through release (or, on the GUI thread, by the one who replaces it).
    virtual ~ConnectionWindow() = default;
    friend class Connection;
};

}  // namespace corvane
