// Error reporting.
//
// Nothing in Corvane throws: a failing operation reports here and returns a
// neutral value. The reporter decorates each report ("Error: ...", the system
// code and text for Windows, OLE and WinSock failures), counts it, and hands
// it to its output, which is the error channel (ReportChannels.h) once
// reporting has started. A failing system call is reported with the call's
// name: reportWindowsError("SetMenu() failed").
//
// This header knows no streams, so that the text and stream classes the
// channels are made of can report their own failures.
#pragma once

#include <windows.h>

#include "foundation/core/LCriticalSection.h"

namespace corvane {

enum Severity { kWarning = 0, kError = 1, kFatal = 2 };

// The process-wide lock for channel writes, attach/detach and the status
// collection. When both are needed it is taken before the reporter's own.
LCriticalSection& libraryLock();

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
// Messages counted so far. At most 50 are counted a minute: beyond that,
// warnings and the decorated kinds are dropped until the minute is over.
int reportedMessageCount();
void resetReporter();  // count, this minute's share and once-only table; for tests
// The milliseconds the flood protection measures by (null: GetTickCount64);
// for tests.
using ReportClock = unsigned long long (*)();
void setReportClock(ReportClock clock);

// Where finished reports go. Called under libraryLock(); null: nowhere.
using ReportOutput = void (*)(const char* text);
void setReportOutput(ReportOutput output);

// Makes the channels, attaches the per-thread collector to the error channel
// and connects it to the reporter; part of the library start-up, and done on
// the first report or channel use before it. After stopReporting (the
// library's exit routine) reports are dropped until reporting starts again.
// Both live with the channels (ReportChannels.cpp).
void startReporting();
void stopReporting();

}  // namespace corvane
