// LLogFile: a stream that writes each text to a file as a time-stamped line,
// "yy/mm/dd hh:mm:ss  text", with CR LF line ends. The server attaches one to
// all three output channels when logging is on.
#pragma once

#include <windows.h>

#include "foundation/streams/LHandleStream.h"
#include "foundation/text/LTextFilter.h"

namespace corvane {

class LLogFile : public LStream {
public:
    // append: keep what the file holds; completeLines: every write ends its
    // line. Reported ("cannot open log file") when the file cannot be opened.
    LLogFile(const char* fileName, bool append, bool completeLines);

    // 0 when the file is not open; otherwise what reached the file.
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return file_.isOpen(); }
    void flush() override { file_.flush(); }
    void close() override { file_.close(); }
    using LStream::write;

    void setTimeStamps(bool on) { timeStamps_ = on; }
    const LString& fileName() const { return file_.name(); }

protected:
    // The time the next line is stamped with: the local time.
    virtual void currentTime(SYSTEMTIME& time);

private:
    LFile file_;
    LTextFilter filter_;
    bool timeStamps_ = true;
    // A failing write reports, and the report comes back here when the log
    // is attached to the error channel: such a write is dropped.
    bool writing_ = false;
};

}  // namespace corvane
