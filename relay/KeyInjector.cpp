/*
 * Turns client bytes into console key records. injectKeys first puts back any lead byte held from
 * the last call and turns CR, LF and CR LF into one CR each. It then holds back a lead byte left
 * at the end and walks the rest with keyRecordsFor, which fills down and up records from the
 * keyForByte table. A double-byte character that the console's code page can decode is rewritten
 * to its Unicode form by widen and written wide; everything else is written as ANSI. heldLead_ and
 * lastWasCr_ carry over between calls, so the calls must come in the order the bytes arrived.
 */
#include "relay/KeyInjector.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/text/CharClass.h"

namespace corvane {

namespace {

// Which key gives each printable character on a Japanese keyboard.
KeyIdentity printableKey(unsigned char c)
{
    // The ranges follow character order; for example '#' (0x23) gives 0x31 + 2 = 0x33 with Shift.
    if (c >= '!' && c <= ')') return {static_cast<WORD>(0x31 + (c - '!')), kKeyStateShift};  // Shift+1 .. Shift+9
    // '*' and ':' share one key, as do '+' and ';': the Shift state alone tells them apart.
    if (c == '*' || c == '+') return {static_cast<WORD>(0xBA + (c - '*')), kKeyStateShift};
    if (c >= ',' && c <= '/') return {static_cast<WORD>(0xBC + (c - ',')), kKeyStateNone};
    if (c >= '0' && c <= '9') return {c, kKeyStateNone};
    if (c == ':' || c == ';') return {static_cast<WORD>(0xBA + (c - ':')), kKeyStateNone};
    if (c >= '<' && c <= '?') return {static_cast<WORD>(0xBC + (c - '<')), kKeyStateShift};
    if (c == '@') return {0xC0, kKeyStateNone};
    if (c >= 'A' && c <= 'Z') return {c, kKeyStateNone};
    if (c >= '[' && c <= '^') return {static_cast<WORD>(0xDB + (c - '[')), kKeyStateNone};
    if (c == '_') return {0xE2, kKeyStateShift};
    if (c == '`') return {0xC0, kKeyStateShift};
    if (c >= 'a' && c <= 'z') return {static_cast<WORD>('A' + (c - 'a')), kKeyStateShift};
    if (c >= '{' && c <= '~') return {static_cast<WORD>(0xDB + (c - '{')), kKeyStateShift};
    // Control bytes, blank and bytes of 0x7F and above never reach here, because keyForByte fills
    // those itself.
    return {0, kKeyStateNone};
}

void fillRecord(INPUT_RECORD& record, bool down, unsigned char byte)
{
    // A lead or trail byte of 0x80 or above maps to key 0 with no state, so only the character
    // field identifies it.
    KeyIdentity key = keyForByte(byte);
    ZeroMemory(&record, sizeof record);
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    event.bKeyDown = down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = key.virtualKey;
    event.uChar.AsciiChar = static_cast<CHAR>(byte);
    event.dwControlKeyState = key.controlState;
}

// Gives the records of the double-byte character at `pos` its Unicode
// character; false (records untouched) when the console's code page has
// none for it.
bool widen(const LString& bytes, int pos, INPUT_RECORD* records, int count)
{
    WCHAR wide[2];
    UINT codePage = GetConsoleCP();
    if (codePage == 0) codePage = CP_ACP;
    // Exactly two bytes must decode to exactly one UTF-16 unit, and MB_ERR_INVALID_CHARS makes an
    // invalid pair fail instead of turning into a replacement character.
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + pos, 2, wide, 2);
    if (n != 1) return false;
    for (int i = 0; i < count; ++i) records[i].Event.KeyEvent.uChar.UnicodeChar = wide[0];
    return true;
}

// The lead-byte ranges of Shift-JIS; a trail byte is not checked, so the byte after any such lead
// is taken as its pair.
bool isShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

KeyIdentity keyForByte(unsigned char byte)
{
    // The table is built once, on the first call, and the initialisation of a function-local
    // static runs only once even with several threads.
    static const KeyIdentity* table = [] {
        static KeyIdentity keys[256];
        for (int c = 0; c < 256; ++c) keys[c] = {0, kKeyStateNone};
        // CR (0x0D) becomes 0x41 + 12 = 'M' with Ctrl, the Ctrl+M that the console takes as Enter.
        for (int c = 0x01; c <= 0x1A; ++c)
            keys[c] = {static_cast<WORD>(0x41 + c - 1), kKeyStateCtrl};  // Ctrl+A .. Ctrl+Z
        keys[0x1B] = {VK_ESCAPE, kKeyStateNone};
        keys[0x1C] = {VK_RIGHT, kKeyStateNone};
        keys[0x1D] = {VK_LEFT, kKeyStateNone};
        keys[0x1E] = {VK_UP, kKeyStateNone};
        keys[0x1F] = {VK_DOWN, kKeyStateNone};
        keys[0x20] = {VK_SPACE, kKeyStateNone};
        for (int c = 0x21; c <= 0x7E; ++c) keys[c] = printableKey(static_cast<unsigned char>(c));
        keys[0x7F] = {0xE2, kKeyStateShift};
        return keys;
    }();
    return table[byte];
}

int keyRecordsFor(const LString& bytes, int pos, INPUT_RECORD records[4], int& consumed)
{
    unsigned char b = bytes.bytes()[pos];
    // A lead byte that ends the text is typed as a single byte; injectKeys has already held such a
    // byte back.
    if (isShiftJisLead(b) && pos + 1 < bytes.length()) {
        unsigned char t = bytes.bytes()[pos + 1];
        fillRecord(records[0], true, b);
        fillRecord(records[1], false, t);
        fillRecord(records[2], false, t);
        fillRecord(records[3], false, b);
        consumed = 2;
        return 4;
    }
    fillRecord(records[0], true, b);
    fillRecord(records[1], false, b);
    consumed = 1;
    return 2;
}

void holdSplitLeadByte(LString& bytes, LString& held)
{
    // Whole characters at the end, including a complete pair, leave both strings as they are.
    if (!endsInLoneLeadByte(bytes.bytes(), bytes.length())) return;
    held.appendChar(bytes.lastChar());
    bytes.setLength(bytes.length() - 1);
}

void KeyInjector::injectKeys(const LString& typed)
{
    LString bytes(heldLead_);
    heldLead_.clear();
    for (int i = 0; i < typed.length(); ++i) {
        int c = typed.charAt(i);
        if (c == '\n') {
            // An LF right after a CR is dropped; a lone LF becomes CR, so "a\r\nb" and "a\nb" both
            // type a, Enter, b.
            if (!lastWasCr_) bytes.appendChar('\r');
        } else {
            bytes.appendChar(c);
        }
        // This is kept across calls, so a CR that ends one message and an LF that starts the next
        // still give one Enter.
        lastWasCr_ = c == '\r';
    }
    holdSplitLeadByte(bytes, heldLead_);
    for (int pos = 0; pos < bytes.length();) {
        INPUT_RECORD records[4];
        // If the console refuses part of a character, the break below leaves the rest of that
        // character untyped, and the loop goes on with the next character.
        int consumed = 1;
        int count = keyRecordsFor(bytes, pos, records, consumed);
        pos += consumed;
        // A double-byte character goes in as the Unicode character it
        // stands for: Wine's console turns each record's byte into a
        // character of its own, so the halves arrive as two '・'; Windows
        // takes the Unicode record just as well.
        bool wide = consumed == 2 && widen(bytes, pos - consumed, records, count);
        // The console may take fewer records than offered: go on with the
        // rest until the whole character is in.
        for (int done = 0; done < count;) {
            DWORD written = 0;
            BOOL ok = wide ? WriteConsoleInputW(console_, records + done, static_cast<DWORD>(count - done), &written)
                           : WriteConsoleInputA(console_, records + done, static_cast<DWORD>(count - done), &written);
            if (!ok || written == 0) {
                reportWindowsError("WriteConsoleInput() failed");
                break;
            }
            done += static_cast<int>(written);
        }
    }
}

}  // namespace corvane
