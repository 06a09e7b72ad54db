/*
 * Binds the frame's settings and service commands to handlers, and routes the dialogs' help
 * requests and font picking through the toolkit. Each handler that needs the configuration fetches
 * it through configuration() and does nothing when there is none. The handlers that act on a
 * selected row find it through the frame's FrameChildren, and they also stop when no list windows
 * exist. installStandardCommands registers every handler by its command id with setFrameCommand.
 */
#include "gui/frame/StandardCommands.h"

#include "foundation/core/WindowsPlatform.h"
#include "gui/dialogs/SettingsDialogs.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/FrameCommands.h"
#include "gui/frame/MainFrame.h"
#include "server/app/ServerApp.h"
#include "service/ServiceInstaller.h"
#include "toolkit/dialogs/DialogItems.h"
#include "toolkit/dialogs/LDialog.h"
#include "toolkit/graphics/LFont.h"
#include "toolkit/help/HelpViewer.h"

namespace corvane {

namespace {

// Null when no ServerApp instance exists, so every configuration-based command below does nothing
// before the app is up or after it is gone.
ServerConfig* configuration()
{
    ServerApp* app = ServerApp::instance();
    return app ? app->config.get() : nullptr;
}

void logFileCommand(MainFrame& frame)
{
    if (ServerConfig* config = configuration()) editLogSettings(frame.handle(), *config);
}

void addPortCommand(MainFrame& frame)
{
    if (ServerConfig* config = configuration()) editListenPort(frame.handle(), *config, nullptr);
}

void policyCommand(MainFrame& frame)
{
    if (ServerConfig* config = configuration())
        runPolicyDialog(frame.handle(), config->settings(), WindowsPlatform::current());
}

void editPortCommand(MainFrame& frame)
{
    ServerConfig* config = configuration();
    FrameChildren* lists = frame.children();
    if (!config || !lists) return;
    // Filled by firstSelectedPort along with the port; when no port is selected, no dialog opens.
    int row = -1;
    if (ListenPort* port = lists->firstSelectedPort(&row)) editListenPort(frame.handle(), *config, port, row);
}

// The port list's selected port when that list is the active window; else
// the connection of the active communication window, else the connection
// list's single selected one.
void commMethodCommand(MainFrame& frame)
{
    FrameChildren* lists = frame.children();
    if (!lists) return;
    LWindow* portList = lists->listWindow(FrameChildren::kPortList);
    if (portList && frame.activeChild() == portList) {
        if (ListenPort* port = lists->firstSelectedPort(nullptr)) editCommunicationMethod(frame.handle(), *port);
        return;
    }
    Connection* connection = nullptr;
    if (LWindow* window = frame.activeCommWindow()) connection = lists->connectionOf(window);
    if (!connection) connection = lists->selectedConnection();
    if (connection) editCommunicationMethod(frame.handle(), connection);
}

// Adding passes a null account to the dialog. Editing needs the account list's first selected
// account and does nothing without one. The list is refilled only when editAccount returns true.
// When no list windows exist, adding still runs but nothing is refilled.
void accountCommand(MainFrame& frame, bool adding)
{
    ServerConfig* config = configuration();
    FrameChildren* lists = frame.children();
    if (!config) return;
    AccountRecord* account = nullptr;
    if (!adding) {
        account = lists ? lists->firstSelectedAccount() : nullptr;
        if (!account) return;
    }
    if (editAccount(frame.handle(), *config, account) && lists) lists->refillAccounts();
}

void addAccountCommand(MainFrame& frame) { accountCommand(frame, true); }
void editAccountCommand(MainFrame& frame) { accountCommand(frame, false); }

void aboutCommand(MainFrame& frame)
{
    if (ServerConfig* config = configuration()) showAbout(frame.handle(), config->settings());
}

}  // namespace

// setFrameCommand keys each handler by its command id. The two service commands ignore the frame
// they are handed.
void installStandardCommands()
{
    // The dialogs' help button and F1 open the same topics as the frame:
    // WinHelp where it is installed, else our pages.
    setHelpOpener([](HWND owner, const char* helpFile, int context) {
        // Every help request from a dialog becomes a context lookup in the help file that dialog
        // names, with its owner window kept.
        showHelp(owner, helpFile, HelpCommand::kContext, context);
    });
    setFontChooser([](HWND owner, LFont& font) { return font.choose(owner); });

    setFrameCommand(kLogFileCommand, logFileCommand);
    setFrameCommand(kAddPortCommand, addPortCommand);
    setFrameCommand(kPolicyCommand, policyCommand);
    setFrameCommand(kEditPortCommand, editPortCommand);
    setFrameCommand(kCommMethodCommand, commMethodCommand);
    setFrameCommand(kAddAccountCommand, addAccountCommand);
    setFrameCommand(kEditAccountCommand, editAccountCommand);
    setFrameCommand(kAboutCommand, aboutCommand);
    setFrameCommand(kInstallServiceCommand, [](MainFrame&) { installService(); });
    setFrameCommand(kRemoveServiceCommand, [](MainFrame&) { removeService(); });
}

}  // namespace corvane
