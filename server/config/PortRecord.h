// PortRecord: one listen port and how its clients are served (shell, COM
// port or shared terminal), with the display and key settings of its
// sessions.
//
// The key sequences are kept as the operator typed them (backslash
// escapes); decodeKeys turns them into bytes whenever the record is built or
// read, together with a table of the bytes that can start one, so the
// session's input scanner only tries to match a sequence when it has to.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "foundation/serial/LSerialSettings.h"
#include "foundation/core/WindowsPlatform.h"
#include "toolkit/graphics/LFont.h"
#include "server/config/RecordId.h"

namespace corvane {

class Connection;

enum PortType { kPortShell = 0, kPortSerial = 1, kPortTerminal = 2 };

class PortRecord : public LObject {
public:
    static constexpr int kDefaultPortNo = 23;

    explicit PortRecord(const WindowsPlatform& platform = WindowsPlatform::current());
    PortRecord(const PortRecord&) = delete;
    PortRecord& operator=(const PortRecord&) = delete;

    void transfer(LTransferContext& context) override;
    // Recomputes the decoded sequences and keyFirstByte.
    void decodeKeys();

    LCriticalSection lock;
    int portNo = kDefaultPortNo;
    int stopF = 0;
    int portType = kPortShell;
    LString shellPgm;
    LString initDir;
    LSerialSettings dcb;
    LString initCmd;
    int openWindowF = 1;
    LFont fontStdin;
    LFont fontStdout;
    LFont fontStderr;
    LFont font1st;
    LFont font2nd;
    int flagStdin = 1;
    int flagStdout = 1;
    int flagStderr = 1;
    int flag1st = 1;
    int flag2nd = 1;
    int separateStderrF = 1;
    int binaryDspF = 0;
    int contWoClient = 0;
    int modemHangupEsc = 0;
    int modemHangupGuardTime = 1500;
    int modemHangupEscCode = '+';
    LString exitCmd;
    int echoF = 1;
    int echoF1 = 0;
    int echoF2 = 0;
    int lineModeF = 1;
    int copyDefault1 = 0;
    int copyDefault2 = 0;
    int crlfCnvF = 1;
    LString ctrlBreakCode;
    LString ctrlCCode;
    LString duplLine;
    LString prevLine;
    LString nextLine;
    LString bsCode;

    // Derived by decodeKeys; never written to the file.
    LString ctrlBreakKey;
    LString ctrlCKey;
    LString duplLineKey;
    LString prevLineKey;
    LString nextLineKey;
    LString bsKeys;
    // Marks the first byte of each decoded sequence except the backspaces.
    bool keyFirstByte[256] = {};
    // The terminal session running for this port, if any.
    Connection* terminalSession = nullptr;

    int supressGA = 0;
    int rdInterval = 3000;
    int readLoopInterval = 25;
    int keyRecordF = 1;
    // Kept after the keys above, so older files and clients behave as before.
    // The server offers to echo (clients then send character by character
    // and the server's line editing draws the line).
    int offerEchoF = 0;
    // The client's character set: 0 bytes as they are (Shift-JIS), 1 UTF-8.
    int clientCharset = 0;
    // Never written to the file; see RecordId.
    RecordId id;
};

// A deep copy through the configuration format; target's derived values
// are recomputed from what it read.
void copyPortRecord(PortRecord& source, PortRecord& target);

}  // namespace corvane
