#include "server/app/EventLog.h"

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
    LString text(kCommandPrefix);
    text.append(line, length);
    printMessage("%s", text.c_str());
}

}  // namespace corvane
