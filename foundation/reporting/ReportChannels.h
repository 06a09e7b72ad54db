// The three output channels: errors, messages and notices.
//
// The reporter (ErrorReporter.h) writes each finished report to errorChannel;
// the program decides what listens on each channel (the log file, the
// per-thread collector, a message box). The channels are made on first use
// and live to the end of the process, so a thread that prints while the
// program ends writes into a channel that is still there; what was attached
// to it must be detached by its owner before the owner goes.
#pragma once

#include "foundation/streams/LBroadcastStream.h"

namespace corvane {

LBroadcastStream& errorChannel();
LBroadcastStream& messageChannel();
LBroadcastStream& noticeChannel();

void printMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

void attachError(LStream* stream);
void attachMessage(LStream* stream);
void attachNotice(LStream* stream);
void detachError(LStream* stream);
void detachMessage(LStream* stream);
void detachNotice(LStream* stream);
void clearError();
void clearMessage();
void clearNotice();

// Joins the calling thread's collected texts (joinThreadMessages) and writes
// them to noticeChannel (or messageChannel).
void flushThreadMessages(bool keep = false);
void flushThreadMessagesToMessages(bool keep = false);

}  // namespace corvane
