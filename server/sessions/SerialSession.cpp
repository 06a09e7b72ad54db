// The serial session: a telnet client talking straight to a device on a
// COM port of the server, typically a modem or a device's console.
//
// One polling loop on the connection's thread moves at most 1 KB each way
// per pass: line to client first, then client to line. The line read waits
// up to 100 ms for the first byte, which paces an idle session; a busy one
// goes at the pace of its line and its client. No lock is held meanwhile:
// the operator's windows read and edit the connection's published record,
// which the session takes in between two passes. Neither buffer grows
// without bound: a side is read only while what waits for the other side is
// small (the client's echo waits on the client's side too), so a stalled
// client or a device holding XOFF slows the session instead of filling
// memory.
//
// A device can go away while the session runs (an adapter pulled out, the
// program behind a pseudo-terminal ended). The port notices on a write, or
// when a quiet pass asks the driver, and closes; the client is then told in
// one line before the connection ends, and the log says which port.
#include <winsock2.h>
#include <windows.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ThreadMessages.h"
#include "foundation/serial/LSerialPort.h"
#include "toolkit/windows/LNoticeWindow.h"
#include "server/app/ServerWindow.h"
#include "server/ports/Connection.h"
#include "server/ports/Traffic.h"
#include "server/sessions/Sessions.h"
#include "server/telnet/ClientAdmission.h"
#include "server/telnet/Login.h"

namespace corvane {

namespace {

constexpr const char* kFailedToOpen = "failed to open %s\r\n";
constexpr const char* kFailedToSetUp = "failed to set up %s\r\n";
constexpr const char* kConnectedTo = "connected to %s\r\n";
constexpr const char* kConnectionLost = "lost connection to %s\r\n";
constexpr const char* kPortLostLog = "%s が使えなくなりました";
constexpr const char* kHangupCommand = "ATH\r\n";

constexpr int kChunk = 1024;  // one read from either side
constexpr int kBacklogLimit = 8 * kChunk;
constexpr int kLineReadMs = 100;
constexpr DWORD kQuietPassMs = 10;
constexpr int kNoticeSeconds = 5;
constexpr int kEscapeCount = 3;

class SerialSession {
public:
    explicit SerialSession(Connection& connection)
        : connection_(connection), record_(connection.record()), client_(nullptr)
    {
    }
    void run();

private:
    bool start();
    bool portSetUp();
    bool loginZone();
    void writeWhole(const LString& text);
    bool pass();
    void lineToClient();
    void clientToLine();
    void dropTelnetNuls(LString& bytes);
    void reportPendingErrors();
    void hangUp(int guardTime, int escapeCode);
    void end();

    bool clientOpen() { return client_ && client_->isOpen(); }
    void tellClient(const char* format);

    Connection& connection_;
    PortRecord& record_;
    LStream* client_;
    LSerialPort port_;
    LString portName_;
    LString toClient_;
    LString toLine_;
    int savedClientTimeout_ = -1;
    bool afterCr_ = false;
    // Bytes went either way in this pass.
    bool moved_ = false;
};

void SerialSession::run()
{
    // Outside the session lock: a client may sit at "login: " for as long
    // as it likes.
    if (!admitClient(connection_)) return;
    client_ = connection_.client();
    if (start()) {
        for (;;) {
            DWORD start = GetTickCount();
            moved_ = false;
            if (!pass()) break;
            reportPendingErrors();
            // A driver that answers a quiet line at once (no time-outs of
            // its own) must not make the loop spin.
            if (!moved_ && GetTickCount() - start < kQuietPassMs) Sleep(kQuietPassMs);
        }
    }
    end();
}

bool SerialSession::start()
{
    {
        ServerWindowUse window;
        if (window) window->addConnection(connection_);
    }
    portName_ = record_.dcb.portName;
    clearThreadMessages();
    if (!port_.open(record_.dcb)) {
        tellClient(kFailedToOpen);
        return false;
    }
    if (!portSetUp()) return false;
    if (loginZone()) tellClient(kConnectedTo);
    writeWhole(record_.initCmd);
    if (client_) {
        savedClientTimeout_ = client_->getTimeout();
        client_->setTimeout(0);
    }
    connection_.activeF = 1;
    return true;
}

// The settings and time-outs must take: a line at the wrong speed shows
// the client only noise, and one without time-outs would block the loop.
bool SerialSession::portSetUp()
{
    port_.setTimeout(kLineReadMs);
    if (threadMessageCount() == 0) return true;
    showThreadMessages(kNoticeSeconds);
    tellClient(kFailedToSetUp);
    // Nothing goes to a line in an unknown state, not even the hang-up.
    port_.close();
    return false;
}

bool SerialSession::loginZone()
{
    return zonePolicy(connection_.peerAddress(), connection_.localAddress(), connection_.settings()) == kPolicyLogin;
}

void SerialSession::writeWhole(const LString& text)
{
    int done = 0;
    while (done < text.length() && port_.isOpen() && !connection_.stopRequested()) {
        int written = port_.write(text.data() + done, text.length() - done);
        if (written <= 0) break;
        done += written;
    }
}

bool SerialSession::pass()
{
    connection_.takeRecordEdit();
    if (connection_.stopRequested() || !clientOpen() || !port_.isOpen()) return false;
    lineToClient();
    if (!port_.isOpen()) return false;
    clientToLine();
    return true;
}

void SerialSession::lineToClient()
{
    int got = 0;
    if (toClient_.length() < kBacklogLimit) {
        int before = toClient_.length();
        got = port_.read(toClient_, kChunk);
        // A vanished device reads like a quiet one; only the driver knows.
        if (got == 0 && !port_.stillThere()) return;
        if (got > 0) {
            moved_ = true;
            connection_.outputBytes += static_cast<uint32_t>(got);
            {
                ServerWindowUse window;
                if (window) window->updateCounters(connection_, 2);
            }
            showTraffic(connection_, toClient_.data() + before, got, record_.flagStdout, record_.fontStdout);
        }
    }
    if (!toClient_.empty()) {
        int written = client_->write(toClient_);
        if (written > 0) toClient_.erase(0, written);
    }
}

void SerialSession::clientToLine()
{
    LString received;
    bool echoRoom = !record_.echoF || toClient_.length() < kBacklogLimit;
    if (toLine_.length() < kBacklogLimit && echoRoom) client_->read(received, kChunk);
    dropTelnetNuls(received);
    toLine_.append(received);
    if (!toLine_.empty()) {
        int written = port_.write(toLine_);
        if (written > 0) toLine_.erase(0, written);
    }
    if (received.empty()) return;
    moved_ = true;
    connection_.inputBytes += static_cast<uint32_t>(received.length());
    {
        ServerWindowUse window;
        if (window) window->updateCounters(connection_, 1);
    }
    showTraffic(connection_, received.data(), received.length(), record_.flagStdin, record_.fontStdin);
    // Goes out at the start of the next pass, after what the line sends
    // in this one.
    if (record_.echoF) toClient_.append(received);
}

// Telnet sends a lone CR as CR NUL, and a device wants the CR alone. The
// NUL goes wherever it is: at the end of a read, but also inside one (a
// pasted text) or at the start of the next. Other NULs at the end of a read
// go too, as line padding; NULs inside the text are the client's data.
void SerialSession::dropTelnetNuls(LString& bytes)
{
    int kept = 0;
    for (int i = 0; i < bytes.length(); ++i) {
        int c = bytes.charAt(i);
        if (c == 0 && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        bytes.data()[kept++] = static_cast<char>(c);
    }
    bytes.setLength(kept);
    while (!bytes.empty() && bytes.lastChar() == 0) bytes.setLength(bytes.length() - 1);
}

void SerialSession::reportPendingErrors()
{
    if (threadMessageCount() > 0) showThreadMessages(kNoticeSeconds);
}

// The classic modem escape: silence, "+++", silence puts the modem in
// command mode, where "ATH" hangs up.
void SerialSession::hangUp(int guardTime, int escapeCode)
{
    if (guardTime > 0) Sleep(static_cast<DWORD>(guardTime));
    char escape[kEscapeCount];
    for (char& c : escape) c = static_cast<char>(escapeCode);
    port_.write(escape, kEscapeCount);
    if (guardTime > 0) Sleep(static_cast<DWORD>(guardTime));
    port_.write(kHangupCommand);
}

void SerialSession::end()
{
    int hangupEsc = record_.modemHangupEsc;
    int guardTime = record_.modemHangupGuardTime;
    int escapeCode = record_.modemHangupEscCode;
    if (port_.lost()) {
        reportError(kPortLostLog, portName_.c_str());
        clearThreadMessages();
        tellClient(kConnectionLost);
    }
    if (hangupEsc && port_.isOpen()) hangUp(guardTime, escapeCode);
    port_.close();
    if (client_ && savedClientTimeout_ != -1) client_->setTimeout(savedClientTimeout_);
}

void SerialSession::tellClient(const char* format)
{
    if (!clientOpen()) return;
    LString text;
    text.appendFormat(format, portName_.c_str());
    client_->write(text);
}

}  // namespace

void runSerialSession(Connection& connection)
{
    SerialSession session(connection);
    session.run();
}

}  // namespace corvane
