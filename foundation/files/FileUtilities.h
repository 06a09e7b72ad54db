// Small operations on files and folders.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "foundation/streams/LStream.h"

namespace corvane {

enum FileKind { kNoFile = 0, kPlainFile = 1, kDirectory = 2 };

// kNoFile when the path does not exist (or cannot be asked about).
int fileKind(const char* path);
bool isDirectory(const char* path);
bool canRead(const char* path);

// 0 done, 1 failed. The destination is created only once the source is open,
// so a missing source never destroys an existing destination.
int copyFile(const char* source, const char* destination, bool report = true);
// A copy followed by deleting the source; 1 when either step failed.
int moveFile(const char* source, const char* destination, bool report = true);

// Appends the current directory.
void currentDirectory(LString& destination);

// Appends each line of the stream (without its line end) to lines.
// skipComments drops lines that start with ';'.
void readLines(LStream& stream, bool skipEmpty, bool skipComments, LStringList& lines);

}  // namespace corvane
