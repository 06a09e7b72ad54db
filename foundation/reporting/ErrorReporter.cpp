#include "foundation/reporting/ErrorReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text/LStringPool.h"
#include "foundation/reporting/ThreadMessages.h"

namespace corvane {

namespace {

constexpr int kBufferSize = 10000;
constexpr int kMessageLimit = 50;
constexpr int kOnceBuckets = 100;
constexpr int kExitCode = 2;

struct OnceEntry {
    OnceEntry* next;
    char* format;
};

class LErrorReporter {
public:
    LCriticalSection lock;
    LStream* output = nullptr;
    bool enabled = true;
    bool onceOnly = false;
    bool exitOnError = false;
    int count = 0;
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

    void emit(const char* text)
    {
        if (enabled && output) output->write(text, -1);
    }
};

struct Channels {
    LBroadcastStream error;
    LBroadcastStream message;
    LBroadcastStream notice;
    LMessageCollector* collector = new LMessageCollector;
};

LCriticalSection& theLibraryLock()
{
    static LCriticalSection* lock = new LCriticalSection;  // needed until the very end
    return *lock;
}

Channels* gChannels = nullptr;
LErrorReporter* gReporter = nullptr;

Channels& channels()
{
    if (!gChannels) startReporting();
    return *gChannels;
}

LErrorReporter& reporter()
{
    if (!gReporter) startReporting();
    return *gReporter;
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
    LLock library(theLibraryLock());
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    if (r.count >= kMessageLimit && severity == kWarning) return;
    if (onceOnly && r.seenBefore(format ? format : "")) return;
    ++r.count;
    const char* word = severity == kWarning ? "Warning" : severity == kFatal ? "Fatal Error" : "Error";
    bool exits = severity == kFatal || (severity == kError && r.exitOnError);
    // On the stack: a sink that reports while writing must not clobber it.
    char buffer[kBufferSize] = {};
    int prefix = std::snprintf(buffer, sizeof buffer, "%s: ", word);
    formatInto(buffer + prefix, kBufferSize - prefix - 1, format, args);
    appendNewlineIfMissing(buffer);
    r.emit(buffer);
    if (exits) std::exit(kExitCode);
}

// The decorated kinds share the limit but are dropped at it whatever they are.
template <class Decorate> void reportDecorated(Decorate decorate)
{
    LLock library(theLibraryLock());
    LErrorReporter& r = reporter();
    LLock own(r.lock);
    if (r.count >= kMessageLimit) return;
    ++r.count;
    char buffer[kBufferSize] = {};
    decorate(buffer);
    r.emit(buffer);
    if (r.enabled && r.exitOnError) std::exit(kExitCode);
}

int appendf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int appendf(char* buffer, const char* format, ...)
{
    size_t used = std::strlen(buffer);
    if (used + 1 >= static_cast<size_t>(kBufferSize)) return 0;
    va_list args;
    va_start(args, format);
    formatInto(buffer + used, kBufferSize - static_cast<int>(used), format, args);
    va_end(args);
    return 0;
}

void appendV(char* buffer, const char* format, va_list args)
{
    size_t used = std::strlen(buffer);
    formatInto(buffer + used, kBufferSize - static_cast<int>(used), format, args);
}

void printToV(LBroadcastStream& channel, const char* format, va_list args)
{
    char buffer[kBufferSize];
    formatInto(buffer, kBufferSize, format, args);
    LLock library(theLibraryLock());
    channel.write(buffer, -1);
}

}  // namespace

LCriticalSection& libraryLock() { return theLibraryLock(); }
LBroadcastStream& errorChannel() { return channels().error; }
LBroadcastStream& messageChannel() { return channels().message; }
LBroadcastStream& noticeChannel() { return channels().notice; }

void startReporting()
{
    LLock library(theLibraryLock());
    if (gChannels) return;
    gChannels = new Channels;
    gReporter = new LErrorReporter;
    gReporter->output = &gChannels->error;
    gChannels->error.attach(gChannels->collector);
}

void stopReporting()
{
    LLock library(theLibraryLock());
    // Everything else attached is borrowed and must have been detached by
    // its owner; the collector is ours unless clearError took it already.
    if (gChannels && gChannels->error.detach(gChannels->collector)) delete gChannels->collector;
    delete gReporter;
    gReporter = nullptr;
    delete gChannels;
    gChannels = nullptr;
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
    r.clearOnce();
    r.exitOnError = false;
    r.enabled = true;
}

void printMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printToV(messageChannel(), format, args);
    va_end(args);
}

void printNotice(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printToV(noticeChannel(), format, args);
    va_end(args);
}

#define CHANNEL_OPS(Name, channel)                     \
    void attach##Name(LStream* stream)                 \
    {                                                  \
        LLock library(theLibraryLock());               \
        channel().attach(stream);                      \
    }                                                  \
    void detach##Name(LStream* stream)                 \
    {                                                  \
        LLock library(theLibraryLock());               \
        channel().detach(stream);                      \
    }                                                  \
    void clear##Name()                                 \
    {                                                  \
        LLock library(theLibraryLock());               \
        channel().clear();                             \
    }

CHANNEL_OPS(Error, errorChannel)
CHANNEL_OPS(Message, messageChannel)
CHANNEL_OPS(Notice, noticeChannel)
#undef CHANNEL_OPS

}  // namespace corvane
