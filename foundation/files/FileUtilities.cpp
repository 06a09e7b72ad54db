/*
 * File-system helpers built on Win32 calls and the library's LFile and stream classes. They
 * classify a path, copy a file in fixed chunks, and move a file as a copy followed by deleting the
 * source. They also fetch the current directory and split a stream into lines. Failures come back
 * as 1 or false, and copyFile passes its report flag on to the LFile objects it opens.
 */
#include "foundation/files/FileUtilities.h"

#include <windows.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LHandleStream.h"

namespace corvane {

namespace {
constexpr int kCopyChunk = 1000;
constexpr DWORD kDirectoryBuffer = 10000;
}  // namespace

int fileKind(const char* path)
{
    // A null or empty path is answered without asking the system.
    if (!path || !*path) return kNoFile;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return kNoFile;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kDirectory : kPlainFile;
}

bool isDirectory(const char* path) { return fileKind(path) == kDirectory; }

bool canRead(const char* path)
{
    // The false argument keeps a failed open from being reported; a path counts as readable only
    // when it actually opens.
    LFile file(path, 'r', false);
    return file.isOpen();
}

int copyFile(const char* source, const char* destination, bool report)
{
    LFile in(source, 'r', report);
    if (!in.isOpen()) return 1;
    LFile out(destination, 'w', report);
    if (!out.isOpen()) return 1;
    LString chunk;
    for (;;) {
        chunk.clear();
        int n = in.read(chunk, kCopyChunk);
        // A read of zero or fewer bytes ends the loop, and the copy then counts as done.
        if (n <= 0) break;
        if (out.write(chunk.data(), n) != n) {
            if (report) reportError("file copy : failed to write");
            return 1;
        }
    }
    return 0;
}

int moveFile(const char* source, const char* destination, bool report)
{
    // When the delete fails, the finished copy at destination stays in place and 1 is still
    // returned.
    if (copyFile(source, destination, report) != 0) return 1;
    if (!DeleteFileA(source)) {
        if (report) reportWindowsError("DeleteFile() failed");
        return 1;
    }
    return 0;
}

void currentDirectory(LString& destination)
{
    char buffer[kDirectoryBuffer];
    DWORD n = GetCurrentDirectoryA(kDirectoryBuffer, buffer);
    // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so n at or past
    // the buffer size means nothing usable was written.
    if (n == 0 || n >= kDirectoryBuffer) {
        reportWindowsError("GetCurrentDirectory() failed");
        return;
    }
    destination.append(buffer, static_cast<int>(n));
}

void readLines(LStream& stream, bool skipEmpty, bool skipComments, LStringList& lines)
{
    LBufferedStream in(&stream);
    for (;;) {
        LString line;
        bool ended = in.getLine(line) != 0;
        // A last line without its line end still counts; an empty rest does not.
        if (ended && line.empty()) return;
        // On an empty line c_str()[0] is the terminator, so only skipEmpty can drop it.
        bool drop = (skipEmpty && line.empty()) || (skipComments && line.c_str()[0] == ';');
        if (!drop) lines.append(line.c_str(), line.length());
        if (ended) return;
    }
}

}  // namespace corvane
