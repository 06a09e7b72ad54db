// Test support: collects what the error reporter writes while it lives.
#pragma once

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"

namespace corvane::testing {

class CapturedErrors {
public:
    CapturedErrors()
    {
        resetReporter();  // a long test run must not hit the message limit
        attachError(&sink_);
    }
    ~CapturedErrors() { detachError(&sink_); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    const char* text() { return sink_.text().c_str(); }
    bool contains(const char* part) { return sink_.text().findText(part) >= 0; }
    bool empty() { return sink_.text().empty(); }
    void clear() { sink_.text().clear(); }

private:
    LStringStream sink_;
};

}  // namespace corvane::testing
