// Writing an object to text and reading it back, for the tests of the
// configuration format.
#pragma once

#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/config/LTransferContext.h"

namespace corvane::testing {

inline LString writeToText(LObject& object, int indentLimit)
{
    LString text;
    LStringStream memory(&text);
    LBufferedStream out(&memory);
    LTransferContext context(out, "w", indentLimit);
    object.transfer(context);
    out.flush();
    return text;
}

// Returns the syntax errors counted.
inline int readFromText(const char* text, int n, LObject& object)
{
    LString copy(text, n);
    LStringStream memory(&copy);
    LBufferedStream in(&memory);
    LTransferContext context(in, "r", 4);
    object.transfer(context);
    return context.errors;
}

inline int readFromText(const LString& text, LObject& object)
{
    return readFromText(text.data(), text.length(), object);
}

}  // namespace corvane::testing
