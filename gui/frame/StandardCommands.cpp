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

void addAccountCommand(MainFrame& frame)
{
    ServerConfig* config = configuration();
    if (!config || !runAccountDialog(frame.handle(), *config, nullptr)) return;
    if (frame.children()) frame.children()->refillAccounts();
}

void aboutCommand(MainFrame& frame)
{
    if (ServerConfig* config = configuration()) showAbout(frame.handle(), config->settings());
}

}  // namespace

void installStandardCommands()
{
    // The dialogs' help button and F1 open the same topics as the frame:
    // WinHelp where it is installed, else our pages.
    setHelpOpener([](HWND owner, const char* helpFile, int context) {
        showHelp(owner, helpFile, HelpCommand::kContext, context);
    });
    setFontChooser([](HWND owner, LFont& font) { return font.choose(owner); });

    setFrameCommand(kLogFileCommand, logFileCommand);
    setFrameCommand(kAddPortCommand, addPortCommand);
    setFrameCommand(kPolicyCommand, policyCommand);
    setFrameCommand(kAddAccountCommand, addAccountCommand);
    setFrameCommand(kAboutCommand, aboutCommand);
    setFrameCommand(kInstallServiceCommand, [](MainFrame&) { installService(); });
    setFrameCommand(kRemoveServiceCommand, [](MainFrame&) { removeService(); });
}

}  // namespace corvane
