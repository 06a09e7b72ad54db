// Collects what the error reporter writes while a test runs.
#pragma once

#include "ErrorReporter.h"
#include "LStringStream.h"

namespace corvane {

class ErrorCapture {
public:
    ErrorCapture()
    {
        resetReporter();
        attachError(&sink_);
    }
    ~ErrorCapture() { detachError(&sink_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const LString& text() { return sink_.text(); }
    void clear() { sink_.text().clear(); }

private:
    LStringStream sink_;
};

}  // namespace corvane
