#include "foundation/config/LConfigFile.h"

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LHandleStream.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/config/LTransferContext.h"

namespace corvane {

namespace {
constexpr const char* kHeader = "; Configuration File for %s\r\n\r\n";
}  // namespace

LConfigFile::LConfigFile(const char* fileName, int indentLimit, const char* applicationTitle)
    : fileName_(fileName ? fileName : ""), title_(applicationTitle ? applicationTitle : ""), indentLimit_(indentLimit)
{
}

int LConfigFile::load()
{
    LFile file;
    if (!file.open(fileName_.c_str(), 'r', false)) return kNoFile;
    LBufferedStream in(&file);
    // Comment lines and empty lines are allowed only before the tree.
    for (int c = in.peekc(); c == ';' || c == '\r' || c == '\n'; c = in.peekc()) in.skipLine();
    LTransferContext context(in, "r", indentLimit_);
    transfer(context);
    return context.failed() ? kSyntaxError : kLoaded;
}

// The text is made in memory and written with one call, so a file is
// either replaced by the whole tree or reported as not written.
int LConfigFile::save()
{
    LString text;
    text.appendFormat(kHeader, title_.empty() ? applicationTitle() : title_.c_str());
    {
        LStringStream memory(&text);
        LBufferedStream out(&memory, LBufferedStream::kKeepWrites);
        LTransferContext context(out, "w", indentLimit_);
        transfer(context);
        out.flush();
    }
    LFile file;
    if (!file.open(fileName_.c_str(), 'w')) return kNotWritten;
    if (file.write(text.data(), text.length()) != text.length()) {
        reportError("cannot write file %s", fileName_.c_str());
        return kNotWritten;
    }
    file.close();
    return kSaved;
}

}  // namespace corvane
