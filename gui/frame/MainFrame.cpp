#include "gui/frame/MainFrame.h"

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/FrameCommands.h"
#include "gui/frame/FrameMenus.h"
#include "server/app/ServerShutdown.h"
#include "toolkit/help/HelpViewer.h"

namespace corvane {

namespace {

constexpr const char* kExitQuestion = "%d 個の通信が残っていますが、終了してよろしいですか?";

// Guards gMainFrame for the threads that post to the frame; never
// destroyed, as those threads may look after the frame is gone.
LCriticalSection& frameLock()
{
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

MainFrame* gMainFrame = nullptr;

}  // namespace

MainFrame* mainFrame() { return gMainFrame; }

bool postToMainFrame(LGuiTask* task)
{
    LLock hold(frameLock());
    if (!gMainFrame || !gMainFrame->handle()) {
        task->finish(false);
        return false;
    }
    return gMainFrame->postTask(task, 0);
}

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
    LLock hold(frameLock());
    gMainFrame = this;
}

MainFrame::~MainFrame()
{
    {
        LLock hold(frameLock());
        if (gMainFrame == this) gMainFrame = nullptr;
    }
    destroyAsOwner();
    // The lists are gone with the window; the object may still have been
    // asked for rows until now.
    children_.reset();
}

int MainFrame::onCreate()
{
    menuBar_.reset(buildMenuBar(WindowsPlatform::current(), applicationTitle()));
    setMenu(menuBar_->handle());
    fillTrayMenu(trayMenu(), applicationTitle());
    setTrayIcon(kTrayIconName, applicationTitle());
    if (FrameChildrenFactory factory = frameChildrenFactory()) children_.reset(factory(*this));
    return 1;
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

LWindow* MainFrame::activeCommWindow()
{
    LWindow* active = activeChild();
    if (!active) return nullptr;
    LLock lock(commLock_);
    return commWindows_.indexOf(active) >= 0 ? active : nullptr;
}

void MainFrame::postCloseRequest()
{
    if (handle()) PostMessageA(handle(), WM_CLOSE, 0, 0);
}

// Placement first, while the frame still shows where it is; then the lists
// (each stores its own placement); the menu bar last.
void MainFrame::teardown()
{
    if (handle()) storePlacement(placement_);
    if (children_) children_->destroyLists();
    if (menuBar_) {
        // The window would destroy its menu with it; the object does that.
        if (handle()) SetMenu(handle(), nullptr);
        menuBar_.reset();
    }
    removeTrayIcon();
}

// Whoever asks (the exit command, the service wrapper posting WM_CLOSE),
// the server decides; a refused request has already been posted again.
int MainFrame::onClose() { return queryClose(*this) ? 1 : 0; }

// Windows destroys a window's menu with it; the menu bar belongs to its
// object, which destroys it itself.
int MainFrame::onDestroy()
{
    if (menuBar_) SetMenu(handle(), nullptr);
    return TrayFrameWindow::onDestroy();
}

// A cancelled shutdown (ending false) leaves the server as it is.
int MainFrame::onEndSession(bool ending)
{
    if (ending) endSession(*this);
    return 1;
}

void MainFrame::exitServer()
{
    int count = connectedClients();
    if (count > 0 && !askYesNo(kExitQuestion, count)) return;
    postCloseRequest();
}

void MainFrame::openHelp(bool contents, int context)
{
    showHelp(handle(), kHelpFileName, contents ? HelpCommand::kContents : HelpCommand::kContext, context);
}

int MainFrame::onCommand(int id, int notifyCode)
{
    (void)notifyCode;
    switch (id) {
    case kToTrayCommand: toTray(); return 0;
    case kRestoreFromTrayCommand: restoreFromTray(); return 0;
    case kExitCommand: exitServer(); return 0;
    case kHelpContentsCommand: openHelp(true, kContentsHelpContext); return 0;
    case kPortListHelpCommand: openHelp(false, kPortListHelpContext); return 0;
    case kConnectionListHelpCommand: openHelp(false, kConnectionListHelpContext); return 0;
    case kAccountListHelpCommand: openHelp(false, kAccountListHelpContext); return 0;
    case kShowPortListCommand:
        if (children_) children_->showList(FrameChildren::kPortList);
        return 0;
    case kShowConnectionListCommand:
        if (children_) children_->showList(FrameChildren::kConnectionList);
        return 0;
    case kShowAccountListCommand:
        if (children_) children_->showList(FrameChildren::kAccountList);
        return 0;
    }
    return runFrameCommand(*this, id) ? 0 : 1;
}

// The close box, Alt+F4 and the system menu's close put the server into
// the tray: only the exit command ends it.
int MainFrame::onSysCommand(WPARAM command)
{
    WPARAM which = command & 0xFFF0;
    if (which == SC_CLOSE || which == SC_DEFAULT) {
        PostMessageA(handle(), WM_COMMAND, kToTrayCommand, 0);
        return 0;
    }
    return 1;
}

int MainFrame::onInitMenu(HMENU menu)
{
    (void)menu;
    updateMenuItems();
    return 1;
}

int MainFrame::selectedIfActive(FrameChildren::List which, LWindow* active)
{
    if (!children_ || !active || children_->listWindow(which) != active) return 0;
    return children_->selectedCount(which);
}

void MainFrame::updateMenuItems()
{
    if (!menuBar_) return;
    LWindow* active = activeChild();
    int ports = selectedIfActive(FrameChildren::kPortList, active);
    int connections = selectedIfActive(FrameChildren::kConnectionList, active);
    int accounts = selectedIfActive(FrameChildren::kAccountList, active);
    bool comm = activeCommWindow() != nullptr;
    menuBar_->enableItem(kEditPortCommand, ports == 1);
    menuBar_->enableItem(kDeletePortsCommand, ports >= 1);
    menuBar_->enableItem(kEditAccountCommand, accounts == 1);
    menuBar_->enableItem(kDeleteAccountsCommand, accounts >= 1);
    menuBar_->enableItem(kCommMethodCommand, connections == 1 || comm || ports == 1);
    menuBar_->enableItem(kForceDisconnectCommand, connections >= 1 || comm);
    menuBar_->enableItem(kOpenCommWindowCommand, connections == 1);
}

// F1 while a menu item is highlighted asks for that item's topic; an item
// without one (exit) is left alone. F1 anywhere else opens the overview.
int MainFrame::onHelp(HELPINFO* helpInfo)
{
    if (helpInfo && helpInfo->iContextType == HELPINFO_MENUITEM) {
        int context = menuItemHelpContext(helpInfo->iCtrlId);
        if (context == 0) return 1;
        openHelp(false, context);
        return 0;
    }
    openHelp(false, kContentsHelpContext);
    return 0;
}

void MainFrame::showPort(ListenPort& port, bool listening, int position)
{
    if (children_) children_->showPort(port, listening, position);
}

void MainFrame::removePort(ListenPort& port)
{
    if (children_) children_->removePort(port);
}

void MainFrame::removeConnection(Connection& connection)
{
    if (children_) children_->removeConnection(connection);
}

void MainFrame::addConnection(Connection& connection)
{
    if (children_) children_->addConnection(connection);
}

void MainFrame::updateCounters(Connection& connection, int which)
{
    if (children_) children_->updateCounters(connection, which);
}

void MainFrame::refillAccounts()
{
    if (children_) children_->refillAccounts();
}

ConnectionWindow* MainFrame::createCommWindow(Connection& connection)
{
    return children_ ? children_->createCommWindow(connection) : nullptr;
}

}  // namespace corvane
