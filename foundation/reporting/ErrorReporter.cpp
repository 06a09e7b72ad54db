/*
 * Formats, rate-limits and counts reports from every thread, and hands each finished text to the
 * output that startReporting installs. A report takes the library lock, then the reporter's own.
 * It passes the per-minute limit and, when once-only, the table of formats seen. It is then built
 * in a stack buffer as a severity word, the text and a line feed, and emitted. A fatal error, or
 * an error under exitOnError, then exits with code 2 outside the locks. The Windows, OLE and
 * WinSock reports share this path through reportDecorated.
 */
#include "foundation/reporting/ErrorReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text/LStringPool.h"

namespace corvane {

namespace {

constexpr int kBufferSize = 10000;
// Flood protection: at most this many counted reports a minute. A rate, not
// a total, so that a server that runs for months still reports the errors
// of its later days.
constexpr int kMessageLimit = 50;
constexpr ULONGLONG kLimitWindowMs = 60 * 1000;
// Entries chain inside a bucket, so the table has no size limit; the bucket count only spreads the
// search.
constexpr int kOnceBuckets = 100;
constexpr int kExitCode = 2;

struct OnceEntry {
    OnceEntry* next;
    char* format;
};

class LErrorReporter {
public:
    LCriticalSection lock;
    ReportOutput output = nullptr;
    // Once an output was set, a missing one means reporting has stopped.
    bool connected = false;
    // Checked at emit, after counting: a disabled reporter still counts reports and still exits on
    // a fatal one.
    bool enabled = true;
    bool onceOnly = false;
    bool exitOnError = false;
    int count = 0;
    ReportClock clock = nullptr;
    ULONGLONG windowStart = 0;
    int windowCount = 0;
    OnceEntry* once[kOnceBuckets] = {};
    int onceCount = 0;

    ~LErrorReporter() { clearOnce(); }

    void clearOnce()
    {
        for (OnceEntry*& head : once) {
            while (head) {
                OnceEntry* e = head;
                head = e->next;
                std::free(e->format);
                delete e;
            }
        }
        onceCount = 0;
    }

    // True when the format was seen before; enters it otherwise.
    bool seenBefore(const char* format)
    {
        OnceEntry*& head = once[stringHash(format) % kOnceBuckets];
        for (OnceEntry* e = head; e; e = e->next)
            if (std::strcmp(e->format, format) == 0) return true;
        head = new OnceEntry{head, strdup(format)};
        ++onceCount;
        return false;
    }

    ULONGLONG now() { return clock ? clock() : GetTickCount64(); }

    void restartWindow()
    {
        windowStart = now();
        windowCount = 0;
    }

    // True when this minute's share of reports is used up.
    bool limitReached()
    {
        // A fixed window, restarted by the first call after it expires: with 50 counted by second
        // 30, calls return true until second 60, when the count starts again from 0.
        if (now() - windowStart >= kLimitWindowMs) restartWindow();
        return windowCount >= kMessageLimit;
    }

    void countOne()
    {
        ++count;
        ++windowCount;
    }

    void emit(const char* text)
    {
        if (!enabled) return;
        // The first report before any output was set starts reporting, and its setReportOutput
        // sets connected. After stopReporting, connected stays true with a null output, so texts
        // are dropped.
        if (!connected) startReporting();
        if (output) output(text);
    }
};

LCriticalSection& theLibraryLock()
{
    static LCriticalSection* lock = new LCriticalSection;  // needed until the very end
    return *lock;
}

LErrorReporter& reporter()
{
    static LErrorReporter* instance = new LErrorReporter;  // reports may come until the very end
    return *instance;
}

// vsnprintf into a fixed buffer: a long argument is cut, never overflows.
void formatInto(char* buffer, int size, const char* format, va_list args)
{
    if (size <= 0) return;
    if (!format) {
        buffer[0] = 0;
        return;
    }
    if (std::vsnprintf(buffer, static_cast<size_t>(size), format, args) < 0) buffer[0] = 0;
}

void appendNewlineIfMissing(char* buffer)
{
    size_t n = std::strlen(buffer);
    if (n == 0 || buffer[n - 1] != '\n') {
        // reportV leaves room for this, since its text is at most 9,998 characters: n = 9998 puts
        // the line feed at 9998 and the terminator at 9999.
        if (n + 1 < static_cast<size_t>(kBufferSize)) {
            buffer[n] = '\n';
            buffer[n + 1] = 0;
        } else {
            buffer[n - 1] = '\n';
        }
    }
}

void reportV(int severity, bool onceOnly, const char* format, va_list args)
{
    bool exits = false;
    {
        // Library lock first, then the reporter's, the order the header sets for code that holds
        // both.
        LLock library(theLibraryLock());
        LErrorReporter& r = reporter();
        LLock own(r.lock);
        // A warning dropped at the limit is not entered in the once-only table.
        if (severity == kWarning && r.limitReached()) return;
        if (onceOnly && r.seenBefore(format ? format : "")) return;
        // Errors and fatal errors are never dropped by the limit, but they use up the minute's
        // share that warnings are checked against.
        if (severity != kWarning) r.limitReached();  // moves the window on
        r.countOne();
        const char* word = severity == kWarning ? "Warning" : severity == kFatal ? "Fatal Error" : "Error";
        exits = severity == kFatal || (severity == kError && r.exitOnError);
        // On the stack: a sink that reports while writing must not clobber it.
        char buffer[kBufferSize] = {};
        // The size passed on leaves one byte for the line feed that appendNewlineIfMissing adds.
        int prefix = std::snprintf(buffer, sizeof buffer, "%s: ", word);
        formatInto(buffer + prefix, kBufferSize - prefix - 1, format, args);
        appendNewlineIfMissing(buffer);
        r.emit(buffer);
    }
    // Outside both locks: the exit handlers take them, and may wait for
    // threads that are waiting for them.
    if (exits) std::exit(kExitCode);
}

// The decorated kinds share the limit but are dropped at it whatever they are.
template <class Decorate> void reportDecorated(Decorate decorate)
{
    bool exits = false;
    {
        LLock library(theLibraryLock());
        LErrorReporter& r = reporter();
        LLock own(r.lock);
        if (r.limitReached()) return;
        r.countOne();
        char buffer[kBufferSize] = {};
        decorate(buffer);
        r.emit(buffer);
        // Exits only when enabled and exitOnError is set; a disabled reporter drops the text and
        // carries on.
        exits = r.enabled && r.exitOnError;
    }
    if (exits) std::exit(kExitCode);
}

int appendf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int appendf(char* buffer, const char* format, ...)
{
    size_t used = std::strlen(buffer);
    // A full buffer takes nothing more; the return value is always 0.
    if (used + 1 >= static_cast<size_t>(kBufferSize)) return 0;
    va_list args;
    va_start(args, format);
    // Unlike reportV, decorations may fill the buffer to its last byte and keep no room for a line
    // feed.
    formatInto(buffer + used, kBufferSize - static_cast<int>(used), format, args);
    va_end(args);
    return 0;
}

void appendV(char* buffer, const char* format, va_list args)
{
    size_t used = std::strlen(buffer);
    formatInto(buffer + used, kBufferSize - static_cast<int>(used), format, args);
}

}  // namespace

LCriticalSection& libraryLock() { return theLibraryLock(); }

void setReportClock(ReportClock clock)
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    r.clock = clock;
    // Restarted with the new clock, so the window is measured in its units from here on.
    r.restartWindow();
}

void setReportOutput(ReportOutput output)
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    r.output = output;
    // Set even for null: that is how stopReporting keeps emit from starting reporting again.
    r.connected = true;
}

void reportWithSeverity(int severity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportV(severity, false, format, args);
    va_end(args);
}

void reportWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportV(kWarning, false, format, args);
    va_end(args);
}

void reportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportV(kError, false, format, args);
    va_end(args);
}

void reportFatalError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportV(kFatal, false, format, args);
    va_end(args);
}

void reportErrorOnce(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportV(kError, true, format, args);
    va_end(args);
}

void reportWindowsError(const char* format, ...)
{
    DWORD code = GetLastError();  // before anything else can change it
    va_list args;
    va_start(args, format);
    reportDecorated([&](char* buffer) {
        appendf(buffer, "Windows Error: ");
        if (format) appendV(buffer, format, args);
        appendf(buffer, " (CODE = %u)\n", static_cast<unsigned>(code));
        char* text = nullptr;
        // FormatMessageA allocates the text, which is released with LocalFree below; appendf cuts
        // it if the buffer is nearly full.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                                 LANG_USER_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
        appendf(buffer, "\t%s\n", n && text ? text : "(no message)");
        if (text) LocalFree(text);
    });
    va_end(args);
}

void reportOleError(HRESULT result, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    reportDecorated([&](char* buffer) {
        appendf(buffer, "OLE Error: ");
        if (format) appendV(buffer, format, args);
        appendf(buffer, ": HRESULT = %lXh\n", static_cast<unsigned long>(result));
        size_t used = std::strlen(buffer);
        // Writes straight into the buffer's tail, one byte short of its end. IGNORE_INSERTS leaves
        // any insert markers in the system text as they are, and a failure clears a partial write.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(result), LANG_SYSTEM_DEFAULT, buffer + used,
                                 static_cast<DWORD>(kBufferSize - used - 1), nullptr);
        if (n == 0) buffer[used] = 0;
    });
    va_end(args);
}

void reportWinSockError(const char* format, ...)
{
    int code = WSAGetLastError();
    va_list args;
    va_start(args, format);
    reportDecorated([&](char* buffer) {
        appendf(buffer, "WinSock Error: ");
        if (format) appendV(buffer, format, args);
        if (code == WSAEADDRINUSE) appendf(buffer, "\n\tSocket is in use\n");
        else appendf(buffer, "\n\tError Code: %d\n", code);
    });
    va_end(args);
}

void reportInternalError(int number) { reportError("internal error #%d", number); }

void setExitOnError(bool exitOnError)
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    r.exitOnError = exitOnError;
}

void setReportingEnabled(bool enabled)
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    r.enabled = enabled;
}

int reportedMessageCount()
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    return r.count;
}

void resetReporter()
{
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    r.count = 0;
    r.restartWindow();
    r.clearOnce();
    r.exitOnError = false;
    r.enabled = true;
}

}  // namespace corvane
