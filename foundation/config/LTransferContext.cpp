#include "foundation/config/LTransferContext.h"

#include <cstring>

#include "foundation/text/CharClass.h"
#include "foundation/streams/LStringStream.h"

namespace corvane {

namespace {

constexpr const char* kBlanks = " \r\n\t";
constexpr char kEscape = '!';

// Bytes that never appear raw inside a written value: the control bytes of
// the character table (0x00-0x1F, 0x60, 0x7F, 0x80, 0xA0, 0xFD-0xFF) and
// the three characters of the format itself.
bool needsEscape(unsigned char c) { return isControlByte(c) || c == '(' || c == ')' || c == kEscape; }

int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

LTransferContext::LTransferContext(LBufferedStream& stream, const char* mode, int indentLimit)
    : stream(stream), writing(mode && std::strcmp(mode, "w") == 0), indentLimit(indentLimit)
{
}

void LTransferContext::newLine(int spaces)
{
    stream.write("\r\n", 2);
    if (spaces > 0) {
        LString blanks;
        blanks.appendChars(' ', spaces);
        stream.write(blanks.data(), blanks.length());
    }
}

void LTransferContext::begin()
{
    if (writing) {
        stream.write("(", 1);
        ++depth;
        return;
    }
    skipBlanks();
    int c = stream.getc();
    if (c != '(') {
        stream.ungetc(c);
        ++errors;
    }
}

void LTransferContext::end(bool breakLine)
{
    if (writing) {
        if (breakLine && depth <= indentLimit) newLine(depth - 1);
        stream.write(")", 1);
        --depth;
        return;
    }
    // Blanks are passed over here too, so a hand-edited tuple may close on
    // a line of its own.
    skipBlanks();
    int c = stream.getc();
    if (c != ')') {
        stream.ungetc(c);
        ++errors;
    }
}

void LTransferContext::key(const char* name, bool breakLine)
{
    if (breakLine && depth <= indentLimit) newLine(depth);
    stream.write(name, -1);
    stream.write("=", 1);
}

bool LTransferContext::nextMember(LString& key)
{
    if (failed()) return false;
    skipBlanks();
    int next = peek();
    if (next == ')' || next < 0) return false;
    readKey(key);
    return !key.empty();
}

void LTransferContext::readKey(LString& name)
{
    name.clear();
    skipBlanks();
    stream.readUntil("=", &name);
    if (stream.peekc() == '=') stream.getc();
}

void LTransferContext::skipValue()
{
    skipBlanks();
    if (stream.getc() != '(') return;
    int open = 1;
    while (open > 0) {
        int c = stream.getc();
        if (c < 0) break;
        if (c == '(') ++open;
        else if (c == ')') --open;
    }
}

void LTransferContext::skipBlanks() { stream.skipSet(kBlanks); }

int LTransferContext::peek() { return stream.peekc(); }

bool LTransferContext::beginTuple()
{
    if (!writing && failed()) return false;
    begin();
    return writing || !failed();
}

bool LTransferContext::endTuple()
{
    if (!writing && failed()) return false;
    end(false);
    return writing || !failed();
}

void LTransferContext::writeText(const char* bytes, int n)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    LString out;
    out.appendChar('(');
    for (int i = 0; i < n; ++i) {
        unsigned char c = s[i];
        if (isLeadByte(c) && i + 1 < n && isTrailByte(s[i + 1])) {
            // A double-byte character goes out whole: its trail byte may be
            // a backquote or a backslash, which the reader takes unexamined.
            out.append(bytes + i, 2);
            ++i;
        } else if (needsEscape(c) || isLeadByte(c)) {
            // A lead byte without a proper trail byte is escaped too; raw,
            // the reader would swallow the byte after it (even a closing
            // parenthesis) as its trail.
            out.appendFormat("!%02X", c);
        } else {
            out.appendChar(c);
        }
    }
    out.appendChar(')');
    stream.write(out.data(), out.length());
}

bool LTransferContext::readText(LString& text)
{
    if (failed()) return false;
    begin();
    if (failed()) return false;
    LString raw;
    stream.readUntil(")", &raw);
    end(false);
    if (failed()) return false;  // cut off: the value is not complete
    LString value;
    const unsigned char* s = raw.bytes();
    int n = raw.length();
    for (int i = 0; i < n; ++i) {
        unsigned char c = s[i];
        if (isLeadByte(c)) {
            value.append(raw.data() + i, i + 1 < n ? 2 : 1);
            ++i;
        } else if (c == kEscape && i + 2 < n && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            value.appendChar(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else if (isControlByte(c)) {
            // Line breaks and tabs of a hand-edited file are layout, not data.
        } else {
            value.appendChar(c);  // also a "!" that starts no escape
        }
    }
    text = value;
    return true;
}

void LTransferContext::transferText(LString& text)
{
    if (writing) writeText(text.data(), text.length());
    else readText(text);
}

void LTransferContext::transferInt(int& value)
{
    LString text;
    if (writing) {
        text.appendFormat("%d", value);
        writeText(text.data(), text.length());
    } else if (readText(text)) {
        value = text.toInt(10);
    }
}

void LTransferContext::transferHex(unsigned& value)
{
    LString text;
    if (writing) {
        text.appendFormat("%X", value);
        writeText(text.data(), text.length());
    } else if (readText(text)) {
        value = text.toUInt(16);
    }
}

void LTransferContext::transferChar(int& code)
{
    LString text;
    if (writing) {
        if (code) text.appendMbChar(code);
        writeText(text.data(), text.length());
    } else if (readText(text)) {
        code = text.empty() ? 0 : charCodeAt(text.c_str(), 0);
    }
}

int copyByTransfer(LObject& source, LObject& target, int indentLimit)
{
    LString text;
    {
        LStringStream memory(&text);
        LBufferedStream out(&memory, LBufferedStream::kKeepWrites);
        LTransferContext writer(out, "w", indentLimit);
        source.transfer(writer);
        out.flush();
    }
    LStringStream memory(&text);
    LBufferedStream in(&memory);
    LTransferContext reader(in, "r", indentLimit);
    target.transfer(reader);
    return reader.errors;
}

}  // namespace corvane
