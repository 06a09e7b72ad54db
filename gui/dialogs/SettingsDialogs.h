// The settings dialogs: listen ports, the communication method of a port or
// a live connection, accounts, the protection policy, the log file, and the
// about box.
//
// Each runs on the GUI thread and blocks the frame meanwhile; connections
// go on being served. A value the operator typed wrongly is named in a
// message box and the dialog comes back with everything as entered.
//
// The run* functions show a dialog on a record or the settings and apply
// nothing beyond the record itself; the edit* functions are the frame's
// commands, which also put the result to work (recreate a port, save the
// file, reopen the log).
#pragma once

#include <windows.h>

namespace corvane {

class AccountRecord;
class Connection;
class ListenPort;
class PortRecord;
class ServerConfig;
class Settings;
struct WindowsPlatform;

// The help file and the dialogs' context numbers.
constexpr const char* kHelpFile = "Corvd.hlp";
enum SettingsHelpContext {
    kHelpListenPort = 1001,
    kHelpShellMethod = 1002,
    kHelpPolicy = 1003,
    kHelpAccount = 1004,
    kHelpLogFile = 1005,
    kHelpAbout = 1014,
    kHelpComMethod = 1100,
    kHelpTerminalMethod = 1101,
};

// The listen-port dialog's check boxes for the port keys offerEchoF and
// clientCharset (1: UTF-8), beside the controls every port has.
constexpr int kOfferEchoCheck = 3503;
constexpr int kClientCharsetCheck = 3504;

// The listen-port dialog on `record` until it is valid or cancelled. True
// after OK; the record then holds what was entered, its keys decoded.
bool runListenPortDialog(HWND owner, PortRecord& record, bool adding);
// The communication-method dialog that fits the record's port type.
// portDefaults: the record is a listen port's (the title says so), not a
// live connection's. True after OK, the keys decoded again.
bool runCommMethodDialog(HWND owner, PortRecord& record, bool portDefaults);
// Adds (existing null) or edits an account of `settings`. True when the
// account list changed; an added account has been saved with the file.
bool runAccountDialog(HWND owner, ServerConfig& config, AccountRecord* existing);
// The protection policy, written into `settings` after OK.
bool runPolicyDialog(HWND owner, Settings& settings, const WindowsPlatform& platform);
// The log settings, written into `settings` after OK.
bool runLogDialog(HWND owner, Settings& settings);
void showAbout(HWND owner, Settings& settings);

// The frame's commands. Add (existing null) or edit a listen port: on OK
// the old port closes, the new one opens at `row` of the port list (-1:
// appended) and the file is saved. Clients of the old port go on with
// their own copies of its record.
void editListenPort(HWND owner, ServerConfig& config, ListenPort* existing, int row = -1);
// The communication method of a port's clients to come, written into its
// record (the file is saved later, with everything else).
void editCommunicationMethod(HWND owner, ListenPort& port);
// The communication method of a live connection, applied to its running
// session. A session not in its data loop (still logging in, or in the
// account configuration mode) cannot take one: the operator is told so.
void editCommunicationMethod(HWND owner, Connection* connection);
// Add (existing null) or edit an account; true when the account list
// changed (the caller shows it again).
bool editAccount(HWND owner, ServerConfig& config, AccountRecord* existing);
// The log file dialog; on OK the file is saved and the log follows the new
// settings at once.
void editLogSettings(HWND owner, ServerConfig& config);

}  // namespace corvane
