// LTransferContext: one pass of writing a record tree out as text, or of
// reading it back.
//
// The format nests values in parentheses:
//     (key=(value) list=( i=(1) i=(2) ) placement=(((1)(2)(3)(4))(0)(1)))
// A record's transfer routine is the same code in both directions; the
// context decides whether a call writes or reads. Reading is forgiving about
// layout (blanks and line breaks between members, members in any order,
// unknown keys) and stops at the first syntax error: whatever was read
// before the error stays, everything after it keeps its value.
#pragma once

#include "foundation/streams/LBufferedStream.h"
#include "foundation/core/LObject.h"
#include "foundation/text/LString.h"

namespace corvane {

class LTransferContext {
public:
    // mode "w" writes; anything else reads. Keys and closing parentheses of
    // groups at a depth up to indentLimit start a new line when written.
    LTransferContext(LBufferedStream& stream, const char* mode, int indentLimit);
    LTransferContext(const LTransferContext&) = delete;
    LTransferContext& operator=(const LTransferContext&) = delete;

    LBufferedStream& stream;
    int depth = 0;
    int errors = 0;
    bool writing;
    int indentLimit;

    bool failed() const { return errors > 0; }

    // The primitives every transfer routine is built from.
    void begin();
    void end(bool breakLine);
    void key(const char* name, bool breakLine);
    void readKey(LString& name);
    void skipValue();
    void skipBlanks();
    // The next byte without taking it; -1 at the end of the text.
    int peek();
    // Reading a keyed group or list: the key of its next member, or false
    // at its closing bracket, the end of the text or after an error.
    bool nextMember(LString& key);

    // A tuple is a fixed sequence of values without keys. beginTuple and
    // endTuple answer whether reading may go on / went well, so a reader
    // takes the values only when the whole tuple was read.
    bool beginTuple();
    bool endTuple();

    // Scalar values: escaped text in parentheses.
    void writeText(const char* bytes, int n);
    // False, and text untouched, when the value could not be read.
    bool readText(LString& text);
    void transferText(LString& text);
    void transferInt(int& value);
    void transferHex(unsigned& value);
    // A character code: one byte, or lead * 256 + trail.
    void transferChar(int& code);

private:
    void newLine(int spaces);
};

// A deep copy through the format: source is written into memory and target
// is read back from it, so target gets exactly what a file would hold.
// Returns the number of syntax errors met while reading (0 normally).
int copyByTransfer(LObject& source, LObject& target, int indentLimit);

}  // namespace corvane
