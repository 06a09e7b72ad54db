/*
 * Runs the server's modal settings dialogs. Each dialog works on local copies or on a copy of a
 * record, binds them to dialog items, and writes back only on OK. The settings lock is taken only
 * to read and to store, so no lock is held while the operator decides. Dialogs that validate input
 * (port number, passwords, subnet mask) loop, rebuilding the dialog with what was typed until the
 * input passes or the dialog is cancelled. The edit functions at the end add saving, port
 * replacement and the display of queued thread messages.
 */
#include "gui/dialogs/SettingsDialogs.h"

#include <memory>

#include "foundation/core/WindowsPlatform.h"
#include "gui/dialogs/SettingsValidation.h"
#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "server/app/EventLog.h"
#include "server/config/PasswordDigest.h"
#include "server/config/ServerConfig.h"
#include "server/ports/Connection.h"
#include "server/ports/ListenPort.h"
#include "toolkit/dialogs/DialogItems.h"
#include "toolkit/windows/LNoticeWindow.h"

namespace corvane {

namespace {

// Texts shown in message boxes; kAccountExists takes the account name as its only %s.
constexpr const char* kBadPortNumber = "ポート番号が不正です";
constexpr const char* kBadSubnetMask = "IP アドレスが不正です";
constexpr const char* kPasswordsDiffer = "２つのパスワード入力が一致しません";
constexpr const char* kAccountExists = "アカウント %s はすでに登録されています";
constexpr const char* kComSetupFailed = "COM ポートを設定できません";
constexpr const char* kNotNow = "現在は設定できません";
// Stands for the stored password: left as it is, the password stays.
constexpr const char* kKeptPassword = "$$rzec$$";

constexpr const char* kAddPortTitle = "聴取ポートの追加";
constexpr const char* kEditPortTitle = "聴取ポートの編集";
// kMethodTitle is followed by kShellMethod or kComMethod, and kPortDefaults is added when port
// defaults are edited.
constexpr const char* kMethodTitle = "通信方法 ";
constexpr const char* kShellMethod = "(シェル プログラム)";
constexpr const char* kComMethod = "(COM ポート)";
constexpr const char* kTerminalTitle = "通信方法 (ターミナル)";
constexpr const char* kPortDefaults = " - ポートの既定値";
constexpr const char* kAddAccountTitle = "アカウントの追加";
constexpr const char* kEditAccountTitle = "アカウントの編集";
// Pairs of label and pattern separated by NUL bytes, the layout a Windows file dialog filter
// takes.
constexpr const char* kExecutableFilter = "実行ファイル(*.exe, *.com)\0*.exe;*.com\0すべてのファイル(*.*)\0*.*\0";
constexpr const char* kComPorts[] = {"COM1", "COM2", "COM3", "COM4"};
// Seconds passed to showThreadMessages after an edit.
constexpr int kNoticeSeconds = 5;

// Radio buttons are bound as check boxes, one flag each; the value is the
// index of the one that is set.
int radioValue(const int* flags, int n, int fallback)
{
    // The first set flag wins: {0,1,0} gives 1, and all zeros give the fallback.
    for (int i = 0; i < n; ++i) {
        if (flags[i]) return i;
    }
    return fallback;
}

// The listen-port dialog's state: the record being edited and what its
// controls hold that the record does not (radio flags, the COM name list).
struct PortForm {
    PortRecord& record;
    // One flag per port type 0..2, bound to the shell, COM and terminal buttons.
    int types[3] = {};
    LString portNoText;
    // Holds pointers into comNameStorage, which lives as long as the form, so the list stays valid
    // while a dialog uses it.
    LPtrArray comNames;
    LString comNameStorage[4];
    // Stays -1 when the record's port name is none of the four listed names.
    int comIndex = -1;
    LString comName;

    explicit PortForm(PortRecord& r) : record(r)
    {
        for (int i = 0; i < 4; ++i) {
            comNameStorage[i].assign(kComPorts[i]);
            comNames.append(&comNameStorage[i]);
        }
        load();
    }
    void load()
    {
        portNoText.clear();
        portNoText.appendFormat("%d", record.portNo);
        for (int i = 0; i < 3; ++i) types[i] = record.portType == i ? 1 : 0;
        // A type outside 0..2 shows as the terminal button.
        if (record.portType < 0 || record.portType > 2) types[2] = 1;
        comName = record.dcb.portName;
        comIndex = -1;
        for (int i = 0; i < 4; ++i) {
            if (comName == kComPorts[i]) comIndex = i;
        }
    }
    // What the controls hold, into the record; false when the number is bad.
    bool store()
    {
        // If no button is set, the type becomes 0 (shell).
        record.portType = radioValue(types, 3, 0);
        record.dcb.portName = comName;
        record.decodeKeys();
        // The number is parsed last, so the other fields reach the record even when it returns
        // false.
        return parsePortNumber(portNoText.c_str(), record.portNo);
    }
};

bool accountExists(Settings& settings, const LString& name)
{
    // Each account name is compared under the settings lock.
    LLock hold(settings.lock);
    for (int i = 0; i < settings.accountCount(); ++i) {
        if (settings.accountAt(i)->name == name) return true;
    }
    return false;
}

void comSetup(LDialog& dialog, void* context)
{
    auto* form = static_cast<PortForm*>(context);
    // The port-number result is ignored here; the call brings the record up to the form's values
    // before the COM dialog edits it.
    form->store();
    // Takes over only the line settings the record keeps.
    if (form->record.dcb.configDialog(dialog.handle())) return;
    // A cancelled configuration dialog is not reported.
    if (GetLastError() == ERROR_CANCELLED) return;
    reportWindowsError(kComSetupFailed);
    showThreadMessages(0);
}

void methodDefaults(LDialog& dialog, void* context)
{
    auto* form = static_cast<PortForm*>(context);
    form->store();
    // Passing true appends the port-defaults suffix to the title.
    runCommMethodDialog(dialog.handle(), form->record, true);
}

}  // namespace

bool runListenPortDialog(HWND owner, PortRecord& record, bool adding)
{
    // The form outlives each pass, so a dialog rejected for a bad number reopens with what was
    // typed. The COM and defaults buttons write into the record even if the dialog is then
    // cancelled, and editListenPort passes a copy for that reason.
    PortForm form(record);
    for (;;) {
        LDialog dialog("ListenPortDlg", kHelpFile, kHelpListenPort);
        dialog.setTitle(adding ? kAddPortTitle : kEditPortTitle);
        new LEditItem(dialog, 3001, form.portNoText);
        new LCheckItem(dialog, 3500, record.stopF);
        auto* shell = new LCheckItem(dialog, 4000, form.types[0]);
        auto* com = new LCheckItem(dialog, 4001, form.types[1]);
        auto* terminal = new LCheckItem(dialog, 4002, form.types[2]);
        auto* program = new LEditItem(dialog, 3002, record.shellPgm);
        auto* directory = new LEditItem(dialog, 3003, record.initDir);
        auto* pickProgram = new LFileButton(dialog, 3200, *program, false, kExecutableFilter);
        auto* pickDirectory = new LFolderButton(dialog, 3201, *directory);
        auto* comChoice = new LChoiceItem(dialog, 3300, form.comNames, form.comIndex, form.comName, true);
        auto* comButton = new LCallbackButton(dialog, 3601, comSetup, &form, true);
        new LCheckItem(dialog, 3502, record.openWindowF);
        new LCheckItem(dialog, kOfferEchoCheck, record.offerEchoF);
        new LCheckItem(dialog, kClientCharsetCheck, record.clientCharset);
        new LCallbackButton(dialog, 3600, methodDefaults, &form, true);
        auto* commands = new LEditItem(dialog, 3004, record.initCmd);
        for (LDialogItem* item : {static_cast<LDialogItem*>(program), static_cast<LDialogItem*>(directory),
                                  static_cast<LDialogItem*>(pickProgram), static_cast<LDialogItem*>(pickDirectory)}) {
            // The program and directory fields and their pickers are tied to the shell button, the
            // COM controls to the COM button, and the initial commands to the terminal button.
            item->setController(shell, 0);
        }
        comChoice->setController(com, 0);
        comButton->setController(com, 0);
        commands->setController(terminal, 1);
        // The combo box is editable: what is typed is the name, listed or not.
        comChoice->setText(form.comName.c_str());
        if (!dialog.run(owner)) return false;
        // A bad port number shows a message and runs the loop again.
        if (form.store()) return true;
        messageBoxFor(owner, "%s", kBadPortNumber);
    }
}

bool runCommMethodDialog(HWND owner, PortRecord& record, bool portDefaults)
{
    LString title;
    const char* templateName;
    int context;
    // Type 2 gets the terminal template; type 1 gets COM; any other value gets the shell template.
    if (record.portType == 2) {
        templateName = "TerminalCmDlg";
        context = kHelpTerminalMethod;
        title.assign(kTerminalTitle);
    } else {
        bool com = record.portType == 1;
        templateName = com ? "ComCmDlg" : "ShellCmDlg";
        context = com ? kHelpComMethod : kHelpShellMethod;
        title.assign(kMethodTitle);
        title.append(com ? kComMethod : kShellMethod);
    }
    if (portDefaults) title.append(kPortDefaults);

    LDialog dialog(templateName, kHelpFile, context);
    dialog.setTitle(title.c_str());
    if (record.portType == 2) {
        new LCheckItem(dialog, 3001, record.echoF);
        new LCheckItem(dialog, 3002, record.flagStdout);
        new LFontButton(dialog, 3003, record.fontStdout);
        new LCheckItem(dialog, 4000, record.binaryDspF);
        new LCheckItem(dialog, 4001, record.crlfCnvF);
        auto* same1 = new LCheckItem(dialog, 3100, record.copyDefault1);
        auto* same2 = new LCheckItem(dialog, 3200, record.copyDefault2);
        LDialogItem* first[] = {new LCheckItem(dialog, 3101, record.echoF1),
                                new LCheckItem(dialog, 3102, record.flag1st),
                                new LFontButton(dialog, 3103, record.font1st)};
        LDialogItem* second[] = {new LCheckItem(dialog, 3201, record.echoF2),
                                 new LCheckItem(dialog, 3202, record.flag2nd),
                                 new LFontButton(dialog, 3203, record.font2nd)};
        // Each stream's echo, flag and font items are tied to that stream's copyDefault check box.
        for (LDialogItem* item : first) item->setController(same1, 1);
        for (LDialogItem* item : second) item->setController(same2, 1);
    } else {
        // One item set for both templates: each shows the controls it has.
        new LCheckItem(dialog, 3500, record.echoF);
        new LCheckItem(dialog, 3501, record.lineModeF);
        new LCheckItem(dialog, 3502, record.crlfCnvF);
        new LCheckItem(dialog, 3510, record.flagStdin);
        new LFontButton(dialog, 4100, record.fontStdin);
        new LCheckItem(dialog, 3511, record.flagStdout);
        new LFontButton(dialog, 4101, record.fontStdout);
        new LCheckItem(dialog, 3512, record.flagStderr);
        new LFontButton(dialog, 4102, record.fontStderr);
        new LCheckItem(dialog, 3513, record.binaryDspF);
        new LCheckItem(dialog, 3514, record.modemHangupEsc);
        new LCheckItem(dialog, 3515, record.contWoClient);
        new LEditItem(dialog, 3001, record.ctrlCCode);
        new LEditItem(dialog, 3002, record.ctrlBreakCode);
        new LEditItem(dialog, 3003, record.bsCode);
        new LEditItem(dialog, 3004, record.duplLine);
        new LEditItem(dialog, 3005, record.prevLine);
        new LEditItem(dialog, 3006, record.nextLine);
        new LEditItem(dialog, 3000, record.exitCmd);
    }
    if (!dialog.run(owner)) return false;
    // Runs only on OK, so a cancelled dialog leaves the record's decoded keys as they were.
    record.decodeKeys();
    return true;
}

bool runAccountDialog(HWND owner, ServerConfig& config, AccountRecord* existing)
{
    Settings& settings = config.settings();
    LString name, password, again, homeDir, initCmd;
    int ntSecurity;
    {
        LLock hold(settings.lock);
        ntSecurity = settings.ntSecurityF;
        if (existing) {
            name = existing->name;
            homeDir = existing->homeDir;
            initCmd = existing->initCmd;
            // For an existing account both password fields start as kKeptPassword, so an untouched
            // password keeps its stored digest.
            password.assign(kKeptPassword);
            again.assign(kKeptPassword);
        }
    }
    for (;;) {
        LDialog dialog("DialogAccnt", kHelpFile, kHelpAccount);
        dialog.setTitle(existing ? kEditAccountTitle : kAddAccountTitle);
        new LEditItem(dialog, 3001, name);
        auto* first = new LEditItem(dialog, 3002, password);
        auto* second = new LEditItem(dialog, 3003, again);
        auto* home = new LEditItem(dialog, 3004, homeDir);
        new LFolderButton(dialog, 3014, *home);
        new LEditItem(dialog, 3005, initCmd);
        if (ntSecurity) {
            // Windows checks the password of a Windows account.
            first->updateEnabled(0);
            second->updateEnabled(0);
        }
        if (!dialog.run(owner)) return false;
        // An empty name ends the dialog with false, even after OK.
        if (name.empty()) return false;
        // A mismatch shows a message and reopens the dialog with all fields kept.
        if (!(password == again)) {
            messageBoxFor(owner, "%s", kPasswordsDiffer);
            continue;
        }
        // The duplicate check applies only to a new account and takes the lock on its own.
        if (!existing && accountExists(settings, name)) {
            messageBoxFor(owner, kAccountExists, name.c_str());
            continue;
        }
        LLock hold(settings.lock);
        AccountRecord* account = existing ? existing : new AccountRecord;
        account->name = name;
        account->homeDir = homeDir;
        account->initCmd = initCmd;
        if (!(password == kKeptPassword)) {
            LString digest(password);
            // passwordDigest rewrites the copy in place; only the result is stored.
            passwordDigest(digest);
            account->password = digest;
        }
        if (!existing) settings.accounts.append(account);
        break;
    }
    // Only an added account saves the configuration here.
    if (!existing) config.save();
    return true;
}

bool runPolicyDialog(HWND owner, Settings& settings, const WindowsPlatform& platform)
{
    // Zones in the dialog's order: allowed, login, forbidden; the settings
    // count the other way (2, 1, 0).
    int local[3] = {}, intra[3] = {}, inter[3] = {};
    int ntSecurity;
    LString maskText;
    {
        LLock hold(settings.lock);
        ntSecurity = settings.ntSecurityF;
        for (int i = 0; i < 3; ++i) {
            // Example: policyLocal 2 sets local to {1,0,0}, the first button.
            local[i] = settings.policyLocal == 2 - i;
            intra[i] = settings.policyIntra == 2 - i;
            inter[i] = settings.policyInter == 2 - i;
        }
        // The mask is shown as eight hex digits: 0xFFFFFF00 gives "FFFFFF00".
        maskText.appendFormat("%08X", settings.subnetMask);
    }
    uint32_t mask = 0;
    for (;;) {
        LDialog dialog("DialogPolicy", kHelpFile, kHelpPolicy);
        auto* nt = new LCheckItem(dialog, 4000, ntSecurity);
        // The NT security check box is disabled on platforms that are not NT.
        if (!platform.isNt()) nt->updateEnabled(0);
        for (int i = 0; i < 3; ++i) {
            new LCheckItem(dialog, 3000 + i, local[i]);
            new LCheckItem(dialog, 3010 + i, intra[i]);
            new LCheckItem(dialog, 3020 + i, inter[i]);
        }
        new LEditItem(dialog, 3100, maskText);
        if (!dialog.run(owner)) return false;
        // The loop ends only when the mask parses into mask; otherwise a message is shown and the
        // dialog reopens.
        if (parseSubnetMask(maskText.c_str(), mask)) break;
        messageBoxFor(owner, "%s", kBadSubnetMask);
    }
    // The forbidden button maps to 0 and the login button to 1; the allowed button, or no button,
    // maps to 2. Example: {0,1,0} gives 1.
    auto zone = [](const int* buttons) { return buttons[2] ? 0 : buttons[1] ? 1 : 2; };
    LLock hold(settings.lock);
    settings.ntSecurityF = ntSecurity;
    settings.policyLocal = zone(local);
    settings.policyIntra = zone(intra);
    settings.policyInter = zone(inter);
    settings.subnetMask = mask;
    return true;
}

bool runLogDialog(HWND owner, Settings& settings)
{
    int logF, clearPrevLogF, logCommandsF;
    LString logFName;
    {
        LLock hold(settings.lock);
        logF = settings.logF;
        clearPrevLogF = settings.clearPrevLogF;
        logCommandsF = settings.logCommandsF;
        logFName = settings.logFName;
    }
    LDialog dialog("DialogLOG", kHelpFile, kHelpLogFile);
    auto* on = new LCheckItem(dialog, 3000, logF);
    new LCheckItem(dialog, 3001, clearPrevLogF);
    new LCheckItem(dialog, 3002, logCommandsF);
    new LEditItem(dialog, 3010, logFName);
    // Starts at 1 so that every item but the log check box, created first, is tied to that box.
    for (int i = 1; i < dialog.itemCount(); ++i) dialog.itemAt(i)->setController(on, 0);
    if (!dialog.run(owner)) return false;
    LLock hold(settings.lock);
    settings.logF = logF;
    settings.clearPrevLogF = clearPrevLogF;
    settings.logCommandsF = logCommandsF;
    settings.logFName = logFName;
    return true;
}

void showAbout(HWND owner, Settings& settings)
{
    LString copyright, url;
    {
        // Both strings are copied out so the dialog runs without holding the lock.
        LLock hold(settings.lock);
        copyright = settings.strCopyright;
        url = settings.strUrl;
    }
    LDialog dialog("AboutDlg", kHelpFile, kHelpAbout);
    new LStaticTextItem(dialog, 3001, applicationTitle());
    new LStaticTextItem(dialog, 3002, copyright.c_str());
    new LStaticTextItem(dialog, 3003, url.c_str());
    dialog.run(owner);
}

void editListenPort(HWND owner, ServerConfig& config, ListenPort* existing, int row)
{
    auto* record = new PortRecord(config.platform());
    // The dialog edits a fresh copy; on cancel the copy is deleted and the existing port is left
    // untouched.
    if (existing) copyPortRecord(existing->record(), *record);
    if (!runListenPortDialog(owner, *record, !existing)) {
        delete record;
        return;
    }
    if (existing) {
        // Closes the old port and takes its record out of the configuration;
        // its connections go on with their own copies.
        delete existing;
    } else {
        // Only a replaced port passes on its row; a new port gets -1.
        row = -1;
    }
    config.appendPort(record);
    // The record is appended before the new ListenPort is built on it, and the configuration is
    // saved after.
    new ListenPort(config, record, row);
    config.save();
    showThreadMessages(kNoticeSeconds);
}

void editCommunicationMethod(HWND owner, ListenPort& port)
{
    PortRecord copy;
    copyPortRecord(port.record(), copy);
    // The port's record changes only on OK.
    if (runCommMethodDialog(owner, copy, true)) copyPortRecord(copy, port.record());
}

void editCommunicationMethod(HWND owner, Connection* connection)
{
    // The dialog works on a copy and the connection is reached again for
    // the result: it may end while the operator decides.
    std::unique_ptr<PortRecord> copy;
    bool inDataLoop = false;
    bool live = withHeldConnection(connection, [&](Connection& c) {
        // Settings can be changed only while the connection is active; otherwise the operator gets
        // kNotNow.
        inDataLoop = c.activeF != 0;
        if (inDataLoop) copy.reset(c.getRecordCopy());
    });
    // A connection that has already ended is left silently.
    if (!live) return;
    if (!inDataLoop) {
        messageBoxFor(owner, "%s", kNotNow);
        return;
    }
    if (!runCommMethodDialog(owner, *copy, false)) return;
    // If the connection ended while the dialog was open, the result is not applied.
    withHeldConnection(connection, [&](Connection& c) { c.setRecord(*copy); });
}

bool editAccount(HWND owner, ServerConfig& config, AccountRecord* existing)
{
    bool changed = runAccountDialog(owner, config, existing);
    // Queued thread messages are shown whether or not anything changed.
    showThreadMessages(kNoticeSeconds);
    return changed;
}

void editLogSettings(HWND owner, ServerConfig& config)
{
    Settings& settings = config.settings();
    LString before;
    {
        LLock hold(settings.lock);
        // The old name is kept to tell whether the dialog changed it.
        before = settings.logFName;
    }
    if (!runLogDialog(owner, settings)) return;
    config.save();
    LString name;
    {
        LLock hold(settings.lock);
        name = settings.logFName;
    }
    // A new name takes effect now, not at the next start.
    if (logFileOpen() && !(before == name)) closeLogFile();
    // Called after every accepted dialog, with the settings as just saved.
    updateLogFile(settings);
}

}  // namespace corvane
