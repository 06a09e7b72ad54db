// The command ids of the main frame's menus and of the context menus that
// send their commands to it.
//
// The frame handles some itself (the tray, exit, help, bringing a list
// forward). The others belong to the windows and dialogs that do the work;
// they plug in through setFrameCommand (FrameCommands.h), so a menu item
// gains its action without the frame changing.
#pragma once

namespace corvane {

enum FrameCommandId {
    kToTrayCommand = 1001,              // frame
    kRestoreFromTrayCommand = 1002,     // frame
    kLogFileCommand = 1003,             // plugged in: log-file dialog
    kExitCommand = 1004,                // frame
    kInstallServiceCommand = 1005,      // plugged in: service installer
    kRemoveServiceCommand = 1006,       // plugged in: service installer
    kAddPortCommand = 1007,             // plugged in: listen-port dialog, add mode
    kEditPortCommand = 1008,            // plugged in: listen-port dialog, selected port
    kDeletePortsCommand = 1009,         // plugged in: delete the selected ports
    kCopyCommand = 1010,                // plugged in: copy the active list or communication window
    kCommMethodCommand = 1011,          // plugged in: communication-method dialog
    kForceDisconnectCommand = 1012,     // plugged in: force disconnect
    kPolicyCommand = 1013,              // plugged in: protection-policy dialog
    kAddAccountCommand = 1014,          // plugged in: account dialog, add mode
    kEditAccountCommand = 1015,         // plugged in: account dialog, selected account
    kDeleteAccountsCommand = 1016,      // plugged in: delete the selected accounts
    kShowPortListCommand = 1017,        // frame (through FrameChildren)
    kShowConnectionListCommand = 1018,  // frame (through FrameChildren)
    kShowAccountListCommand = 1019,     // frame (through FrameChildren)
    kOpenCommWindowCommand = 1020,      // plugged in: communication window of the selected connection
    kHelpContentsCommand = 1021,        // frame
    kAboutCommand = 1022,               // plugged in: about box
    kPortListHelpCommand = 1024,        // frame
    kConnectionListHelpCommand = 1025,  // frame
    kAccountListHelpCommand = 1026,     // frame
};

}  // namespace corvane
