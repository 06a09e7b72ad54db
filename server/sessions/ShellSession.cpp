// The shell session: a telnet client working in a command interpreter.
//
// The interpreter runs in a hidden console of its own, hosted by the relay
// program CorvdCon, which talks to this session over a loopback channel.
// The session itself is one loop on the connection's thread that moves
// bytes both ways. A pass does all that can be done without waiting: it
// reads the client, passes input on, takes every relay message that is
// ready and writes to the client; only a pass that moved nothing waits, on
// the client's and the channel's events and the thread's wake, for up to
// rdInterval. So output flows as fast as the sockets take it, and an idle
// session costs nothing.
//
// Every buffer has a bound, and a full one stops the reading that fills it
// (back-pressure, never growth): client input is read only while less than
// 1000 bytes wait for the relay and the to-client buffer is under its
// bound (the echo goes there); relay output is taken only while that
// buffer is under its bound. A line that never ends is passed on to the
// interpreter, but only its first kLineLimit bytes are kept for the
// history, the echo's editing and the log.
//
// No lock is held while the session waits for its client or its relay:
// the operator's windows read and edit the connection's published record
// (Connection::getRecordCopy/setRecord), which the session takes in
// between two passes.
#include <winsock2.h>
#include <windows.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/files/CommandLine.h"
#include "foundation/threads/LEvent.h"
#include "foundation/processes/LProcess.h"
#include "foundation/network/LSocket.h"
#include "foundation/network/LSocketChannel.h"
#include "foundation/core/Platform.h"
#include "foundation/text/CharClass.h"
#include "channel/RelayChannel.h"
#include "foundation/reporting/StatusMessages.h"
#include "foundation/reporting/ThreadMessages.h"
#include "foundation/processes/UserName.h"
#include "toolkit/windows/LNoticeWindow.h"
#include "server/sessions/AccountConfigMode.h"
#include "server/sessions/GreetingName.h"
#include "server/ports/Connection.h"
#include "server/app/EventLog.h"
#include "server/telnet/LineHistory.h"
#include "server/telnet/LineInput.h"
#include "server/app/ServerWindow.h"
#include "server/telnet/ClientAdmission.h"
#include "server/telnet/LineEcho.h"
#include "server/sessions/Sessions.h"
#include "server/ports/Traffic.h"

namespace corvane {

namespace {

constexpr const char* kRelayProgram = "CorvdCon.exe";
constexpr const char* kNoInitialDirectory = "no initial directory '%s'\r\n";
constexpr const char* kFailedToStart = "failed to start %s: %s\r\n";
constexpr const char* kNoReply = "no reply from %s\r\n";
constexpr const char* kNoReplyNotice = "%s からの接続がありません";
constexpr const char* kLoginSucceeded = "login succeed as '%s'\r\n\r\n";
constexpr const char* kRelayExitCode = "%s がコード %d で終了しました";
// The client was told "login succeed"; when the session then cannot go on,
// it learns why before the connection closes.
constexpr const char* kProgramNotStarted = "failed to start %s\r\n";
constexpr const char* kSessionEndedWithCode = "session ended: %s exited with code %d\r\n";
constexpr const char* kChannelLost = "session ended: the connection to %s failed\r\n";
constexpr const char* kWriteFailed = "serialize (write)\n";
constexpr const char* kReadFailed = "serialize (read)\n";
constexpr const char* kCtrlBreakText = "[Ctrl+Break]";
constexpr const char* kCtrlCText = "[Ctrl+C]";
constexpr const char* kFreshPrompt = "\r\n";

constexpr int kChunk = 1000;  // a read from the client, a backlog limit
constexpr int kRelayBacklogLimit = 10240;
// Output waiting for the client: relay messages are taken while less than
// this waits, and client input (whose echo lands here) is read only then.
constexpr int kClientBacklogLimit = 16 * 1024;
// What of a line is kept for the history, the log and the echo's editing.
constexpr int kLineLimit = 4096;
constexpr int kNoticeSeconds = 5;
// The shortest wait of an idle pass, whatever rdInterval says: a loop
// that waits 0 would spin.
constexpr int kShortestIdleWaitMs = 10;
constexpr int kEndCheckMs = 50;
constexpr int kEndChecks = 60;  // 3 s for the relay to end by itself

enum ControlEvent { kNoControl = 0, kCtrlBreak = 1, kCtrlC = 2 };

class ShellSession {
public:
    explicit ShellSession(Connection& connection)
        : connection_(connection), record_(connection.record()), client_(nullptr)
    {
    }
    void run();

private:
    bool start();
    bool startRelay();
    void tellStartFailure();
    void tellWhyItEnded(int relayCode);
    void sendLoginMessage();
    bool sendInitialCommands();
    void loop();
    bool mayGoOn();
    bool pass();
    bool readClient();
    void runConfigMode();
    void keepForLine(const LString& bytes);
    bool applyKeyCode();
    void sendControlEvent();
    bool sendInput(bool& worked);
    bool receiveOutput(bool& worked);
    bool writeClient();
    void completeLineIfDone();
    void end();

    void sendToClient(const LString& text)
    {
        if (client_ && client_->isOpen()) client_->write(text);
    }
    bool clientOpen() { return client_ && client_->isOpen(); }
    int firstBackspace() const { return record_.bsKeys.empty() ? 8 : record_.bsKeys.charAt(0); }

    Connection& connection_;
    PortRecord& record_;
    LStream* client_;
    LSocketChannel channel_;
    LProcess relay_;
    LEventSet waits_;
    RelayTransferStream* reader_ = nullptr;
    RelayTransferStream* writer_ = nullptr;
    int savedClientTimeout_ = -1;

    LString received_;
    LString toRelay_;
    LString currentLine_;
    LString toClient_;
    LString controlCopy_;
    int pendingControl_ = kNoControl;
    bool atStart_ = true;
    bool echoChunk_ = false;
    bool configModeRan_ = false;
    bool lineCompleted_ = false;
    bool failed_ = false;
    // The channel went wrong after the session had started.
    bool channelFailed_ = false;
    bool running_ = false;
    int lastRecalledLength_ = 0;
    int leftover_ = 0;
    LineHistory history_;
};

void ShellSession::run()
{
    // Outside the session lock: a client may sit at "login: " for as long
    // as it likes.
    if (!admitClient(connection_)) return;
    client_ = connection_.client();
    // A client that left during the negotiation or the login gets no shell.
    if (!clientOpen()) return;
    if (start()) loop();
    end();
}

bool ShellSession::start()
{
    {
        ServerWindowUse window;
        if (window) window->addConnection(connection_);
    }
    clearThreadMessages();
    if (!channel_.createServer()) {
        tellStartFailure();
        return false;
    }
    if (!startRelay()) return false;

    if (channel_.acceptClient(kRelayAcceptTimeout) != 0) {
        // Disconnected while the relay was starting: nobody to tell.
        if (connection_.stopRequested()) return false;
        LString text;
        text.appendFormat(kNoReply, kRelayProgram);
        sendToClient(text);
        postStatus(kNoticeSeconds, kNoReplyNotice, kRelayProgram);
        return false;
    }
    clearThreadMessages();
    LSocket* channelSocket = channel_.socket();
    if (!channelSocket || !channelSocket->isOpen()) return false;

    if (isNT()) sendLoginMessage();

    waits_.add(channelSocket->readableEvent());
    if (client_) waits_.add(client_->readableEvent());
    waits_.add(connection_.wakeHandle());

    reader_ = new RelayTransferStream(channelSocket, RelayTransferStream::kReader);
    writer_ = new RelayTransferStream(channelSocket, RelayTransferStream::kWriter);
    if (threadMessageCount() > 0) {
        clearThreadMessages();
        return false;
    }
    if (!sendInitialCommands()) {
        channelFailed_ = true;
        return false;
    }
    connection_.activeF = 1;
    running_ = true;
    return true;
}

bool ShellSession::startRelay()
{
    LString directory(record_.initDir);
    if (directory.empty()) connection_.withAccount([&](AccountRecord& account) { directory = account.homeDir; });

    LString commandLine(kRelayProgram);
    commandLine.append(" -cs ");
    commandLine.append(channel_.name());
    if (!directory.empty()) {
        commandLine.append(" -dir ");
        appendArgument(commandLine, directory);
        if (GetFileAttributesA(directory.c_str()) == INVALID_FILE_ATTRIBUTES) {
            LString text;
            text.appendFormat(kNoInitialDirectory, directory.c_str());
            sendToClient(text);
        }
    }
    if (record_.separateStderrF) commandLine.append(" -sse");
    if (!record_.exitCmd.empty()) {
        commandLine.append(" -exit ");
        appendArgument(commandLine, record_.exitCmd);
    }
    if (record_.keyRecordF) commandLine.append(" -krec");
    commandLine.appendFormat(" -ri %d", record_.readLoopInterval);
    // The interpreter's command line goes as the operator wrote it, quotes
    // and all: the relay passes it on.
    commandLine.append(" -cl ");
    commandLine.append(record_.shellPgm);

    // Hidden in a console of its own: the interpreter must never share the
    // server's (it has none) nor show a window on the server's desktop.
    relay_.setCreationFlags(CREATE_NEW_CONSOLE);
    relay_.startupInfo().dwFlags |= STARTF_USESHOWWINDOW;
    relay_.startupInfo().wShowWindow = SW_HIDE;
    if (connection_.logonToken.valid()) relay_.setUserToken(connection_.logonToken.get());
    clearThreadMessages();
    if (relay_.start(commandLine.c_str()) == 0) return true;
    tellStartFailure();
    return false;
}

// The client learns what went wrong, the operator sees the same texts.
void ShellSession::tellStartFailure()
{
    LString reason;
    joinThreadMessages(reason, true);
    reason.lfToCrlf();
    LString text;
    text.appendFormat(kFailedToStart, kRelayProgram, reason.c_str());
    sendToClient(text);
    showThreadMessages(kNoticeSeconds);
}

void ShellSession::sendLoginMessage()
{
    LString name = greetingName(relay_.startedAsUser(), connection_.loginName, userName);
    LString text;
    text.appendFormat(kLoginSucceeded, name.c_str());
    sendToClient(text);
}

bool ShellSession::sendInitialCommands()
{
    LString text(record_.initCmd);
    LString accountCommands;
    connection_.withAccount([&](AccountRecord& account) { accountCommands = account.initCmd; });
    if (!accountCommands.empty()) {
        if (!text.empty()) text.append("\r\n");
        text.append(accountCommands);
    }
    if (text.empty()) return true;
    if (!writer_->send(kRelayInput, text)) {
        reportError(kWriteFailed);
        return false;
    }
    return true;
}

void ShellSession::loop()
{
    if (client_) {
        savedClientTimeout_ = client_->getTimeout();
        client_->setTimeout(0);
    }
    while (mayGoOn()) {
        bool worked = pass();
        if (failed_) break;
        clearThreadMessages();
        if (worked) continue;
        // Nothing moved: wait for the client, the relay or a stop request.
        int idleWait = record_.rdInterval > kShortestIdleWaitMs ? record_.rdInterval : kShortestIdleWaitMs;
        waits_.wait(idleWait);
    }
}

bool ShellSession::mayGoOn()
{
    // The operator may have changed the communication method meanwhile.
    connection_.takeRecordEdit();
    if (connection_.stopRequested()) return false;
    if (!clientOpen() && !record_.contWoClient) return false;
    LSocket* channelSocket = channel_.socket();
    if (!channelSocket || !channelSocket->isOpen()) return false;
    return relay_.isRunning();
}

// One pass: everything that can be done now without waiting. True when
// something moved.
bool ShellSession::pass()
{
    leftover_ = 0;
    bool worked = false;
    if (clientOpen() && toRelay_.length() < kChunk && toClient_.length() < kClientBacklogLimit) worked = readClient();
    sendControlEvent();
    if (!sendInput(worked)) return worked;
    if (!receiveOutput(worked)) return worked;
    if (writeClient()) worked = true;
    return worked;
}

// True when the client sent something.
bool ShellSession::readClient()
{
    received_.clear();
    client_->read(received_, kChunk);
    configModeRan_ = false;
    if (atStart_ && received_.charAt(0) == connection_.settings().configModeChr) runConfigMode();

    if (received_.empty() && !configModeRan_) return false;
    echoChunk_ = record_.echoF != 0;
    if (!received_.empty() && record_.keyFirstByte[received_.bytes()[0]] && !applyKeyCode()) return true;
    if (record_.crlfCnvF) received_.crToCrlf();
    if (configModeRan_) received_ = kFreshPrompt;

    showTraffic(connection_, received_.data(), received_.length(), record_.flagStdin, record_.fontStdin);
    // A client that let the server echo shows nothing of its own, so an
    // erased character must be erased on its screen too.
    bool drawErasures = echoChunk_ && record_.offerEchoF && !configModeRan_;
    if (drawErasures) appendEditingEcho(currentLine_, received_, record_.bsKeys, toClient_);
    else if (echoChunk_) toClient_.append(received_);
    if (toRelay_.length() < kRelayBacklogLimit) {
        toRelay_.append(received_);
        keepForLine(received_);
    }
    if (!received_.empty()) completeLineIfDone();
    return true;
}

// The configuration-mode character came first: the mode runs on this
// thread, reading the client itself. What the client sent after the
// character, and what the mode read past its last line, is the shell's.
void ShellSession::runConfigMode()
{
    auto* stream = connection_.clientStream();
    LString rest(received_.data() + 1, received_.length() - 1);
    if (stream) stream->unread(rest);
    connection_.activeF = 0;
    AccountConfigContext context;
    context.client = client_;
    // The account is the one in the running configuration, so the
    // change is saved with it.
    context.accounts = &connection_.liveSettings();
    context.accountId = connection_.accountId;
    context.backspaces = record_.bsKeys;
    context.stop = &connection_;
    context.accountsChanged = [] {
        ServerWindowUse window;
        if (window) window->refillAccounts();
    };
    LString typeAhead;
    context.typeAhead = &typeAhead;
    accountConfigMode(context);
    if (stream && !typeAhead.empty()) stream->unread(typeAhead);
    received_.clear();
    connection_.activeF = 1;
    configModeRan_ = true;
    atStart_ = false;
}

// The line as far as it is kept: a line that never ends is cut at
// kLineLimit, at a character's start.
void ShellSession::keepForLine(const LString& bytes)
{
    int room = kLineLimit - currentLine_.length();
    if (room <= 0) return;
    currentLine_.append(bytes.data(), wholeCharactersWithin(bytes.bytes(), bytes.length(), room));
}

// A chunk that is exactly one of the port's key codes. Returns false when
// the chunk was used up by it.
bool ShellSession::applyKeyCode()
{
    if (received_ == record_.ctrlCKey) {
        pendingControl_ = kCtrlC;
        controlCopy_ = received_;
        received_.clear();
        return false;
    }
    if (received_ == record_.ctrlBreakKey) {
        pendingControl_ = kCtrlBreak;
        controlCopy_ = received_;
        received_.clear();
        return false;
    }
    if (received_ == record_.duplLineKey) {
        received_.clear();
        applyBackspaces(currentLine_, record_.bsKeys);
        history_.copyRest(received_, currentLine_.length());
        return true;
    }
    bool previous = received_ == record_.prevLineKey;
    if (!previous && received_ != record_.nextLineKey) return true;
    bool lineMode = record_.lineModeF != 0;
    if (lineMode) {
        echoChunk_ = true;
        toClient_.appendChars(firstBackspace(), currentLine_.length());
        toRelay_.clear();
        currentLine_.clear();
    }
    LString recalled;
    int shown = lineMode ? 0 : currentLine_.length();
    if (previous) history_.previous(recalled, shown, firstBackspace());
    else history_.next(recalled, shown, firstBackspace());
    received_ = recalled;
    if (lineMode) {
        leftover_ = lastRecalledLength_ - received_.length();
        lastRecalledLength_ = received_.length();
    }
    return true;
}

void ShellSession::completeLineIfDone()
{
    int last = toRelay_.lastChar();
    bool complete = false;
    if (last == '\r' || last == '\n') {
        complete = true;
    } else if (last == 0) {
        int before = toRelay_.length() >= 2 ? toRelay_.charAt(toRelay_.length() - 2) : -1;
        if (before == '\r' || before == '\n') {
            toRelay_.setLength(toRelay_.length() - 1);
            complete = true;
        } else if (toRelay_.length() == 1) {
            toRelay_.clear();
        }
    }
    if (!complete) return;
    lineCompleted_ = true;
    applyBackspaces(currentLine_, record_.bsKeys);
    while (!currentLine_.empty() &&
           (currentLine_.lastChar() == '\r' || currentLine_.lastChar() == '\n' || currentLine_.lastChar() == 0))
        currentLine_.setLength(currentLine_.length() - 1);
    history_.add(currentLine_);
    if (connection_.settings().logCommandsF) logCommand(currentLine_.data(), currentLine_.length());
    currentLine_.clear();
    history_.resetCursor();
}

void ShellSession::sendControlEvent()
{
    if (pendingControl_ == kNoControl || !probeWritable(*writer_)) return;
    bool ctrlC = pendingControl_ == kCtrlC;
    if (!writer_->send(ctrlC ? kRelayCtrlC : kRelayBreak, kRelayNoData)) {
        reportError(kWriteFailed);
        failed_ = true;
        channelFailed_ = true;
    }
    if (record_.binaryDspF) {
        showTraffic(connection_, controlCopy_.data(), controlCopy_.length(), record_.flagStdin, record_.fontStdin);
    } else {
        const char* text = ctrlC ? kCtrlCText : kCtrlBreakText;
        connection_.showInWindow(text, static_cast<int>(strlen(text)), record_.fontStdin);
    }
    pendingControl_ = kNoControl;
}

bool ShellSession::sendInput(bool& worked)
{
    if (toRelay_.empty() || failed_) return !failed_;
    bool lineMode = record_.lineModeF != 0;
    if (lineMode && !lineCompleted_ && toRelay_.length() < kChunk) return true;
    if (!probeWritable(*writer_)) return true;
    if (lineMode) applyBackspaces(toRelay_, record_.bsKeys);
    atStart_ = false;
    lineCompleted_ = false;
    if (!writer_->send(kRelayInput, toRelay_)) {
        reportError(kWriteFailed);
        channelFailed_ = true;
        failed_ = true;
        return false;
    }
    connection_.inputBytes += static_cast<uint32_t>(toRelay_.length());
    {
        ServerWindowUse window;
        if (window) window->updateCounters(connection_, 1);
    }
    toRelay_.clear();
    lastRecalledLength_ = 0;
    worked = true;
    return true;
}

// Takes every message that is ready while the client's backlog allows.
bool ShellSession::receiveOutput(bool& worked)
{
    int taken = 0;
    while (toClient_.length() < kClientBacklogLimit && messageReady(*reader_)) {
        LString kind, data;
        if (!reader_->receive(kind, data)) {
            reportError(kReadFailed);
            channelFailed_ = true;
            failed_ = true;
            return false;
        }
        taken += data.length();
        if (relayKindOf(kind) == RelayKind::kErrorOutput)
            showTraffic(connection_, data.data(), data.length(), record_.flagStderr, record_.fontStderr);
        else showTraffic(connection_, data.data(), data.length(), record_.flagStdout, record_.fontStdout);
        toClient_.append(data);
        worked = true;
    }
    if (taken > 0) {
        connection_.outputBytes += static_cast<uint32_t>(taken);
        ServerWindowUse window;
        if (window) window->updateCounters(connection_, 2);
    }
    return true;
}

// True when bytes went to the client.
bool ShellSession::writeClient()
{
    if (toClient_.empty() || !clientOpen()) {
        if (!clientOpen()) toClient_.clear();  // nobody to show it to
        return false;
    }
    int written = client_->write(toClient_);
    if (written > 0) toClient_.erase(0, written);
    if (toClient_.empty() && leftover_ > 0) {
        // Blanks what a longer line showed beyond the recalled one.
        LString blank;
        blank.appendChars(' ', leftover_);
        blank.appendChars(firstBackspace(), leftover_);
        client_->write(blank);
    }
    return written > 0;
}

void ShellSession::end()
{
    // Reader and writer go before the channel, the writer first.
    if (relay_.started() && relay_.isRunning()) {
        if (writer_ && probeWritable(*writer_)) writer_->send(kRelayEnd, kRelayNoData);
        for (int i = 0; i < kEndChecks && relay_.isRunning(); ++i) Sleep(kEndCheckMs);
        // A relay that did not end would keep its interpreter running for
        // nobody; its job takes the interpreter's own children too.
        if (relay_.isRunning()) relay_.kill();
    }
    int code = relay_.started() ? relay_.exitCode() : 0;
    if (code == STILL_ACTIVE) code = 0;
    if (code > 0) reportError(kRelayExitCode, kRelayProgram, code);
    if (running_ || channelFailed_) tellWhyItEnded(code);
    clearThreadMessages();
    delete writer_;
    writer_ = nullptr;
    delete reader_;
    reader_ = nullptr;
    if (client_ && savedClientTimeout_ != -1) client_->setTimeout(savedClientTimeout_);
    connection_.logonToken.close();
}

// Nothing for a normal end: the client left, typed exit, or the operator
// ended the session (then nobody is left to read it).
void ShellSession::tellWhyItEnded(int relayCode)
{
    LString text;
    if (relayCode == kRelayCannotStartInterpreter) text.appendFormat(kProgramNotStarted, record_.shellPgm.c_str());
    else if (relayCode > 0) text.appendFormat(kSessionEndedWithCode, kRelayProgram, relayCode);
    else if (channelFailed_) text.appendFormat(kChannelLost, kRelayProgram);
    if (text.empty() || connection_.stopRequested()) return;
    sendToClient(text);
}

}  // namespace

void runShellSession(Connection& connection)
{
    ShellSession session(connection);
    session.run();
}

}  // namespace corvane
