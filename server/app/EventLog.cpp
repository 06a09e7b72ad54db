#include "server/app/EventLog.h"

#include "foundation/text/CharClass.h"
#include "foundation/text/EscapeCodes.h"

#include <cstring>

#include "foundation/reporting/ReportChannels.h"
#include "foundation/reporting/LLogFile.h"

namespace corvane {

namespace {

constexpr const char* kCommandPrefix = "> ";

// Only the GUI thread opens and closes it; writers reach it through the
// channels, under the library lock that attach and detach take as well.
LLogFile* gLogFile = nullptr;

void openLogFile(const LString& name)
{
    // Not appended to: each run's log begins with its own start-up line.
    gLogFile = new LLogFile(name.c_str(), false, true);
    attachError(gLogFile);
    attachMessage(gLogFile);
    attachNotice(gLogFile);
}

}  // namespace

void updateLogFile(Settings& settings)
{
    bool wanted;
    LString name;
    {
        LLock hold(settings.lock);
        wanted = settings.logF == 1 && !settings.logFName.empty();
        name = settings.logFName;
    }
    if (wanted) {
        if (!gLogFile) openLogFile(name);
        return;
    }
    closeLogFile();
}

void closeLogFile()
{
    if (!gLogFile) return;
    detachError(gLogFile);
    detachMessage(gLogFile);
    detachNotice(gLogFile);
    gLogFile->close();
    delete gLogFile;
    gLogFile = nullptr;
}

bool logFileOpen() { return gLogFile != nullptr; }

LString logFileName() { return gLogFile ? gLogFile->fileName() : LString(); }

void logCommand(const char* line, int length)
{
    if (!line) return;
    if (length < 0) length = static_cast<int>(std::strlen(line));
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) --length;
    // A control byte goes in escaped ("\r", "\033"): raw, a line break the
    // client typed inside its line would start a log line of its making.
    LString text(kCommandPrefix);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line);
    for (int i = 0; i < length; ++i) {
        if (isLeadByte(bytes[i]) && i + 1 < length) {
            text.append(line + i, 2);
            ++i;
        } else if (isControlByte(bytes[i])) {
            encodeEscapes(line + i, text, false, 1);
        } else {
            text.appendChar(bytes[i]);
        }
    }
    printMessage("%s", text.c_str());
}

}  // namespace corvane
