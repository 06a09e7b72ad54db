/*
 * Sets up a port record's defaults, turns its typed key sequences into bytes, and binds every
 * persistent field to a named configuration item. The constructor and a read both end in
 * decodeKeys, so the derived keys and keyFirstByte always match the typed text. decodeKeys and
 * transfer take the record's lock. copyPortRecord copies by passing the record through the
 * configuration format.
 */
#include "server/config/PortRecord.h"

#include <cstring>

#include "foundation/text/EscapeCodes.h"
#include "foundation/config/LItemGroup.h"
#include "toolkit/graphics/ConfigItems.h"

namespace corvane {

namespace {

constexpr const char* kNtShell = "cmd.exe";
constexpr const char* k9xShell = "command.com";
constexpr const char* kDefaultSerialPort = "COM1";
constexpr const char* kDefaultExitCmd = "exit";
// Typed text, as the operator would enter it in the port dialog.
constexpr const char* kDefaultCtrlBreakCode = "\\x03";
constexpr const char* kDefaultBsCode = "\\x08\\x7F";
constexpr const char* kDefaultDuplLine = "\\x1B\\x4F\\x52";
constexpr const char* kDefaultPrevLine = "\\x1B\\x5B\\x41";
constexpr const char* kDefaultNextLine = "\\x1B\\x5B\\x42";

// The constructor gives this size to all five session fonts.
constexpr int kPortFontPoints = 12;
// COLORREF values (0x00BBGGRR).
constexpr COLORREF kStdinColor = 0x008000;
// The same value as kLaterClientsColor, so stderr text and later clients' text share one colour by
// default.
constexpr COLORREF kStderrColor = 0x000080;
constexpr COLORREF kFirstClientColor = 0x800000;
constexpr COLORREF kLaterClientsColor = 0x000080;
constexpr int kCopyIndentLimit = 2;

// An empty sequence marks nothing, so a key that decodes to nothing never starts a match; the byte
// is read unsigned, so every value indexes the 256 entries.
void markFirstByte(bool* table, const LString& sequence)
{
    if (!sequence.empty()) table[sequence.bytes()[0]] = true;
}

}  // namespace

// Platform-dependent defaults: on NT, cmd.exe with echo, line mode, CR/LF conversion and key
// recording on; otherwise command.com with all four off.
PortRecord::PortRecord(const WindowsPlatform& platform)
    : shellPgm(platform.isNt() ? kNtShell : k9xShell),
      dcb(kDefaultSerialPort),
      exitCmd(kDefaultExitCmd),
      echoF(platform.isNt() ? 1 : 0),
      lineModeF(platform.isNt() ? 1 : 0),
      crlfCnvF(platform.isNt() ? 1 : 0),
      ctrlBreakCode(kDefaultCtrlBreakCode),
      duplLine(kDefaultDuplLine),
      prevLine(kDefaultPrevLine),
      nextLine(kDefaultNextLine),
      bsCode(kDefaultBsCode),
      keyRecordF(platform.isNt() ? 1 : 0)
{
    LFont* fonts[] = {&fontStdin, &fontStdout, &fontStderr, &font1st, &font2nd};
    for (LFont* font : fonts) font->pointSize = kPortFontPoints;
    fontStdin.style = LFont::kUnderline;
    fontStdin.color.setRgb(kStdinColor);
    fontStderr.color.setRgb(kStderrColor);
    font1st.color.setRgb(kFirstClientColor);
    font2nd.color.setRgb(kLaterClientsColor);
    decodeKeys();
}

void PortRecord::decodeKeys()
{
    LLock hold(lock);
    LString* sequences[] = {&ctrlBreakKey, &ctrlCKey, &duplLineKey, &prevLineKey, &nextLineKey};
    // Cleared first so each call rebuilds the sequences from empty targets, however often it runs.
    for (LString* key : sequences) key->clear();
    bsKeys.clear();
    // ctrlCCode has no default, so its key stays empty, and unmarked, until the file sets one.
    decodeEscapes(ctrlCCode.c_str(), ctrlCKey);
    decodeEscapes(ctrlBreakCode.c_str(), ctrlBreakKey);
    decodeEscapes(duplLine.c_str(), duplLineKey);
    decodeEscapes(prevLine.c_str(), prevLineKey);
    decodeEscapes(nextLine.c_str(), nextLineKey);
    decodeEscapes(bsCode.c_str(), bsKeys);
    // The table is rebuilt from scratch: a byte that started an old sequence must not stay marked
    // after that key changes.
    std::memset(keyFirstByte, 0, sizeof keyFirstByte);
    // The backspace bytes are handled by the line editor, not the scanner.
    for (LString* key : sequences) markFirstByte(keyFirstByte, *key);
}

void PortRecord::transfer(LTransferContext& context)
{
    // Held for the whole transfer, so anyone taking lock never sees the record half read or half
    // written.
    LLock hold(lock);
    LItemGroup group;
    group.add("portNo", new LIntItem(&portNo));
    group.add("stopF", new LIntItem(&stopF));
    group.add("portType", new LIntItem(&portType));
    group.add("shellPgm", new LStringItem(&shellPgm));
    group.add("dcb", new LSerialItem(&dcb));
    group.add("initDir", new LStringItem(&initDir));
    group.add("initCmd", new LStringItem(&initCmd));
    group.add("openWindowF", new LIntItem(&openWindowF));
    group.add("fontStdin", new LFontItem(&fontStdin));
    group.add("fontStdout", new LFontItem(&fontStdout));
    group.add("fontStderr", new LFontItem(&fontStderr));
    group.add("font1st", new LFontItem(&font1st));
    group.add("font2nd", new LFontItem(&font2nd));
    group.add("flagStdin", new LIntItem(&flagStdin));
    group.add("flagStdout", new LIntItem(&flagStdout));
    group.add("flagStderr", new LIntItem(&flagStderr));
    group.add("flag1st", new LIntItem(&flag1st));
    group.add("flag2nd", new LIntItem(&flag2nd));
    group.add("separateStderrF", new LIntItem(&separateStderrF));
    group.add("binaryDspF", new LIntItem(&binaryDspF));
    group.add("contWoClient", new LIntItem(&contWoClient));
    group.add("modemHangupEsc", new LIntItem(&modemHangupEsc));
    group.add("modemHangupGuardTime", new LIntItem(&modemHangupGuardTime));
    group.add("modemHangupEscCode", new LCharItem(&modemHangupEscCode));
    group.add("exitCmd", new LStringItem(&exitCmd));
    group.add("echoF", new LIntItem(&echoF));
    group.add("echoF1", new LIntItem(&echoF1));
    group.add("echoF2", new LIntItem(&echoF2));
    group.add("lineModeF", new LIntItem(&lineModeF));
    group.add("copyDefault1", new LIntItem(&copyDefault1));
    group.add("copyDefault2", new LIntItem(&copyDefault2));
    group.add("crlfCnvF", new LIntItem(&crlfCnvF));
    group.add("ctrlCCode", new LStringItem(&ctrlCCode));
    group.add("ctrlBreakCode", new LStringItem(&ctrlBreakCode));
    group.add("bsCode", new LStringItem(&bsCode));
    group.add("duplLine", new LStringItem(&duplLine));
    group.add("prevLine", new LStringItem(&prevLine));
    group.add("nextLine", new LStringItem(&nextLine));
    group.add("supressGA", new LIntItem(&supressGA));
    group.add("rdInterval", new LIntItem(&rdInterval));
    group.add("readLoopInterval", new LIntItem(&readLoopInterval));
    group.add("keyRecordF", new LIntItem(&keyRecordF));
    group.add("offerEchoF", new LIntItem(&offerEchoF));
    group.add("clientCharset", new LIntItem(&clientCharset));
    group.transfer(context);
    // Only after a read can the typed sequences have changed, so the decoded bytes and table are
    // recomputed then; a write has nothing to derive.
    if (!context.writing) decodeKeys();
}

void copyPortRecord(PortRecord& source, PortRecord& target)
{
    // A self-copy returns at once, so a record is never both source and target of the transfer.
    if (&source == &target) return;
    // Only fields bound in transfer travel, so lock, id and terminalSession keep the target's own
    // values.
    copyByTransfer(source, target, kCopyIndentLimit);
}

}  // namespace corvane
