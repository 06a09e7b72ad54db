// Error reporting and the three output channels.
//
// Nothing in Corvane throws: a failing operation reports here and returns a
// neutral value. The reporter decorates each report ("Error: ...", the system
// code and text for Windows, OLE and WinSock failures), counts it, and writes
// it to errorChannel; the program decides what listens there (the log file,
// the per-thread collector, a message box). A failing system call is reported
// with the call's name: reportWindowsError("SetMenu() failed").
#pragma once

#include <windows.h>

#include "foundation/streams/LBroadcastStream.h"
#include "foundation/core/LCriticalSection.h"

namespace corvane {

enum Severity { kWarning = 0, kError = 1, kFatal = 2 };

// The process-wide lock for channel writes, attach/detach and the status
// collection. When both are needed it is taken before the reporter's own.
LCriticalSection& libraryLock();

LBroadcastStream& errorChannel();
LBroadcastStream& messageChannel();
LBroadcastStream& noticeChannel();

void reportWithSeverity(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void reportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Drops a format text that was reported once before, whatever its arguments.
void reportErrorOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));
// With GetLastError and its system text.
void reportWindowsError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportOleError(HRESULT result, const char* format, ...) __attribute__((format(printf, 2, 3)));
// With WSAGetLastError ("Socket is in use" for WSAEADDRINUSE).
void reportWinSockError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportInternalError(int number);
void setExitOnError(bool exitOnError);
void setReportingEnabled(bool enabled);
// Messages counted so far (the limit of 50 applies to warnings and to the
// decorated kinds).
int reportedMessageCount();
void resetReporter();  // count and once-only table; for tests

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

// Creates the channels and the reporter and attaches the per-thread
// collector to errorChannel; part of the library start-up.
void startReporting();
void stopReporting();

}  // namespace corvane
