#include "foundation/reporting/StatusMessages.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/text/CharClass.h"

namespace corvane {

namespace {

struct StatusCollection {
    LStringStream text;
    int seconds = 0;
    HWND window = nullptr;
};

StatusCollection& status()
{
    static StatusCollection* instance = new StatusCollection;
    return *instance;
}

}  // namespace

void setStatusWindow(HWND window)
{
    LLock lock(libraryLock());
    status().window = window;
}

HWND statusWindow()
{
    LLock lock(libraryLock());
    return status().window;
}

void postStatus(int seconds, const char* format, ...)
{
    LString text;
    va_list args;
    va_start(args, format);
    text.appendFormatV(format, args);
    va_end(args);
    LLock lock(libraryLock());
    StatusCollection& s = status();
    // Notices that pile up before the window takes them are shown (and
    // logged) together: one without a line end of its own must not run
    // into the next.
    const LString& collected = s.text.text();
    if (!text.empty() && !collected.empty() && collected.data()[collected.length() - 1] != '\n') s.text.write("\r\n");
    s.text.write(text);
    if (seconds > s.seconds) s.seconds = seconds;
    if (s.window) PostMessageA(s.window, kStatusMessage, 0, 0);
}

int takeStatus(LString& destination)
{
    LLock lock(libraryLock());
    StatusCollection& s = status();
    LString& collected = s.text.text();
    // At most the limit, cut between characters: a lead byte without its
    // trail byte would show as garbage and eat the next character.
    int n = 0;
    while (n < collected.length()) {
        int width = isLeadByte(static_cast<unsigned char>(collected.data()[n])) ? 2 : 1;
        if (n + width > kStatusTakeLimit) break;
        n += width;
    }
    if (n > collected.length()) n = collected.length();
    destination.append(collected.data(), n);
    collected.clear();
    s.text.rewind();
    int seconds = s.seconds;
    s.seconds = 0;
    return seconds;
}

}  // namespace corvane
