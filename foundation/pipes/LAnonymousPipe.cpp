/*
 * Creates an anonymous pipe with both ends inheritable and uses it as one stream. Reads block on
 * the read end, writes go through the write end, and the end of the data shows as a read of 0.
 */
#include "foundation/pipes/LAnonymousPipe.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LHandleStream.h"

namespace corvane {

namespace {
constexpr int kDefaultRead = 1000;
}

LAnonymousPipe::LAnonymousPipe(int bufferSize)
{
    // TRUE as the inherit flag makes both ends inheritable; keepFromChildren undoes it one end at
    // a time.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    // A negative size becomes 0, the system default. On failure neither handle is attached, so
    // isOpen is false and reads and writes return 0.
    if (!CreatePipe(&read, &write, &inheritable, static_cast<DWORD>(bufferSize > 0 ? bufferSize : 0))) {
        reportWindowsError("CreatePipe() failed");
        return;
    }
    read_.attach(read);
    write_.attach(write);
}

bool LAnonymousPipe::keepFromChildren(End end)
{
    HANDLE handle = end == kReadEnd ? read_.get() : write_.get();
    if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0)) {
        reportWindowsError("SetHandleInformation() failed");
        return false;
    }
    return true;
}

int LAnonymousPipe::read(LString& destination, int maximum)
{
    if (!isOpen()) return 0;
    // With maximum < 0, at most 1000 bytes are read; a negative result means ReadFile failed.
    int got = readHandleInto(read_, destination, maximum < 0 ? kDefaultRead : maximum);
    if (got >= 0) return got;
    // Every writer has closed its end: that is the end of the data, not a
    // failure.
    if (GetLastError() != ERROR_BROKEN_PIPE) reportWindowsError("LAnonymousPipe : ReadFile()");
    return 0;
}

int LAnonymousPipe::write(const void* bytes, int count)
{
    if (!isOpen() || !write_.valid() || !bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    DWORD written = 0;
    if (!WriteFile(write_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        reportWindowsError("LAnonymousPipe : WriteFile()");
        return 0;
    }
    return static_cast<int>(written);
}

void LAnonymousPipe::closeWriteEnd() { write_.close(); }

void LAnonymousPipe::close()
{
    write_.close();
    read_.close();
}

}  // namespace corvane
