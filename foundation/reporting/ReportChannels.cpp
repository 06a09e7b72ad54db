/*
 * Holds the error, message and notice broadcast channels in one heap object made on first use, and
 * connects the error channel to the reporter. startReporting makes the channels, attaches a
 * collector that files errors per thread, and sets writeToErrorChannel as the reporter's output.
 * stopReporting disconnects that output and removes the collector. Channel lookups, attach,
 * detach, clear and print writes take the library lock.
 */
#include "foundation/reporting/ReportChannels.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ThreadMessages.h"

namespace corvane {

namespace {

constexpr int kBufferSize = 10000;

struct Channels {
    LBroadcastStream error;
    LBroadcastStream message;
    LBroadcastStream notice;
    // Ours while attached to the error channel; null once detached.
    LMessageCollector* collector = nullptr;
};

// Never freed: a thread that prints while the program ends still finds them.
Channels* gChannels = nullptr;

// Under the library lock.
Channels& channels()
{
    // A first use before start-up starts reporting, so the reporter is connected as soon as any
    // channel exists.
    if (!gChannels) startReporting();
    return *gChannels;
}

// The reporter's output: it is called with the library lock already held, so it takes no lock
// itself.
void writeToErrorChannel(const char* text) { channels().error.write(text, -1); }

void printToV(LBroadcastStream& (*channel)(), const char* format, va_list args)
{
    char buffer[kBufferSize];
    // Formatted before the lock is taken; text over 9,999 bytes is cut, and a null format or an
    // encoding failure writes an empty text.
    if (!format || std::vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = 0;
    LLock library(libraryLock());
    channel().write(buffer, -1);
}

}  // namespace

void startReporting()
{
    LLock library(libraryLock());
    if (!gChannels) gChannels = new Channels;
    // A collector is made again after stopReporting or clearError removed it, so start-up can be
    // repeated.
    if (!gChannels->collector) {
        gChannels->collector = new LMessageCollector;
        gChannels->error.attach(gChannels->collector);
    }
    // Set on every call, which reconnects the reporter after stopReporting.
    setReportOutput(writeToErrorChannel);
}

void stopReporting()
{
    LLock library(libraryLock());
    // Done first, so reports made from here on are dropped rather than written into a channel
    // being changed.
    setReportOutput(nullptr);
    if (!gChannels) return;
    // Everything else attached is borrowed and must have been detached by
    // its owner; the collector is ours unless clearError took it already.
    if (gChannels->collector && gChannels->error.detach(gChannels->collector)) delete gChannels->collector;
    gChannels->collector = nullptr;
}

LBroadcastStream& errorChannel()
{
    LLock library(libraryLock());
    return channels().error;
}

LBroadcastStream& messageChannel()
{
    LLock library(libraryLock());
    return channels().message;
}

LBroadcastStream& noticeChannel()
{
    LLock library(libraryLock());
    return channels().notice;
}

void printMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printToV(messageChannel, format, args);
    va_end(args);
}

void printNotice(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printToV(noticeChannel, format, args);
    va_end(args);
}

// Defines attach, detach and clear for one channel. In clear, the address comparison picks out the
// error instance, the only one that holds the collector.
#define CHANNEL_OPS(Name, member)                                                    \
    void attach##Name(LStream* stream)                                               \
    {                                                                                \
        LLock library(libraryLock());                                                \
        channels().member.attach(stream);                                            \
    }                                                                                \
    void detach##Name(LStream* stream)                                               \
    {                                                                                \
        LLock library(libraryLock());                                                \
        channels().member.detach(stream);                                            \
    }                                                                                \
    void clear##Name()                                                               \
    {                                                                                \
        LLock library(libraryLock());                                                \
        channels().member.clear();                                                   \
        /* clear() deleted the collector if it was there */                          \
        if (&channels().member == &channels().error) channels().collector = nullptr; \
    }

CHANNEL_OPS(Error, error)
CHANNEL_OPS(Message, message)
CHANNEL_OPS(Notice, notice)
#undef CHANNEL_OPS

void flushThreadMessages(bool keep)
{
    LString text;
    joinThreadMessages(text, keep);
    // Passed through %s so percent signs in collected texts are not read as format directives.
    if (!text.empty()) printNotice("%s", text.c_str());
}

void flushThreadMessagesToMessages(bool keep)
{
    LString text;
    joinThreadMessages(text, keep);
    if (!text.empty()) printMessage("%s", text.c_str());
}

}  // namespace corvane
