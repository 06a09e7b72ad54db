/*
 * Writes each text to a file through a text filter that turns LF into CR LF, and prefixes it with
 * the local time when time stamps are on. A re-entrant write coming from a failure report is
 * dropped.
 */
#include "foundation/reporting/LLogFile.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/time/LDateTime.h"

namespace corvane {

namespace {
constexpr const char* kStampSeparator = "  ";
}

LLogFile::LLogFile(const char* fileName, bool append, bool completeLines)
    : filter_(&file_, LTextFilter::kLfToCrlf | (completeLines ? LTextFilter::kFinalLf : 0))
{
    // An empty or null name leaves the file closed without a report, and every write then returns
    // 0.
    if (!fileName || !*fileName) return;
    file_.open(fileName, append ? 'a' : 'w', true);
    if (!file_.isOpen()) reportError("cannot open log file");
}

void LLogFile::currentTime(SYSTEMTIME& time) { GetLocalTime(&time); }

int LLogFile::write(const void* bytes, int count)
{
    if (!file_.isOpen() || !bytes || writing_) return 0;
    const char* text = static_cast<const char*>(bytes);
    if (count < 0) count = static_cast<int>(std::strlen(text));
    LString line;
    if (timeStamps_) {
        SYSTEMTIME now;
        currentTime(now);
        LDateTime stamp(now);
        stamp.format(line, false);
        line.append(kStampSeparator);
    }
    line.append(text, count);
    writing_ = true;
    int result = filter_.write(line.data(), line.length());
    writing_ = false;
    return result;
}

}  // namespace corvane
