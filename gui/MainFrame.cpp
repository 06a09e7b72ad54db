#include "gui/MainFrame.h"

#include "server/app/ServerShutdown.h"

namespace corvane {

namespace {
MainFrame* gMainFrame = nullptr;
}

MainFrame* mainFrame() { return gMainFrame; }

ServerWindow* createMainFrame(LWindowPlacement& placement)
{
    auto* frame = new MainFrame(placement);
    if (!frame->create(MainFrame::kClassName)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

MainFrame::MainFrame(LWindowPlacement& placement) : placement_(placement)
{
    setKind(kFrameKind);
    setIconName(kIconName);
    applyPlacement(placement);
    makeMainWindow();
    gMainFrame = this;
}

MainFrame::~MainFrame()
{
    destroyAsOwner();
    if (gMainFrame == this) gMainFrame = nullptr;
}

bool MainFrame::hasCommWindows()
{
    LLock lock(commLock_);
    return !commWindows_.empty();
}

void MainFrame::registerCommWindow(LWindow* window)
{
    LLock lock(commLock_);
    commWindows_.append(window);
}

void MainFrame::unregisterCommWindow(LWindow* window)
{
    LLock lock(commLock_);
    commWindows_.remove(window);
}

void MainFrame::postCloseRequest()
{
    if (handle()) PostMessageA(handle(), WM_CLOSE, 0, 0);
}

void MainFrame::teardown()
{
    if (handle()) storePlacement(placement_);
}

// Whoever asks (menu, tray, the service wrapper posting WM_CLOSE), the
// server decides; a refused request has already been posted again.
int MainFrame::onClose() { return queryClose(*this) ? 1 : 0; }

// A cancelled shutdown (ending false) leaves the server as it is.
int MainFrame::onEndSession(bool ending)
{
    if (ending) endSession(*this);
    return 1;
}

}  // namespace corvane
