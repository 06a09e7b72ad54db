#include "LAnonymousPipe.h"

#include <cstring>

#include "ErrorReporter.h"

namespace corvane {

namespace {
constexpr int kDefaultRead = 1000;
}

LAnonymousPipe::LAnonymousPipe(int bufferSize)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    if (!CreatePipe(&read_, &write_, &inheritable, static_cast<DWORD>(bufferSize > 0 ? bufferSize : 0))) {
        reportWindowsError("CreatePipe() failed");
        read_ = write_ = INVALID_HANDLE_VALUE;
    }
}

int LAnonymousPipe::read(LString& destination, int maximum)
{
    if (!isOpen()) return 0;
    if (maximum < 0) maximum = kDefaultRead;
    char* room = destination.reserveTail(maximum);
    if (destination.capacity() < destination.length() + maximum + 1) {
        reportError("prepare buffer");
        return 0;
    }
    DWORD got = 0;
    if (!ReadFile(read_, room, static_cast<DWORD>(maximum), &got, nullptr)) {
        // Every writer has closed its end: that is the end of the data,
        // not a failure.
        if (GetLastError() != ERROR_BROKEN_PIPE) reportWindowsError("LAnonymousPipe : ReadFile()");
        got = 0;
    }
    destination.commitTail(static_cast<int>(got));
    return static_cast<int>(got);
}

int LAnonymousPipe::write(const void* bytes, int count)
{
    if (!isOpen() || write_ == INVALID_HANDLE_VALUE || !bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    DWORD written = 0;
    if (!WriteFile(write_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        reportWindowsError("LAnonymousPipe : WriteFile()");
        return 0;
    }
    return static_cast<int>(written);
}

void LAnonymousPipe::closeWriteEnd()
{
    if (write_ == INVALID_HANDLE_VALUE) return;
    if (!CloseHandle(write_)) reportWindowsError("CreatePipe() failed (write)");
    write_ = INVALID_HANDLE_VALUE;
}

void LAnonymousPipe::close()
{
    closeWriteEnd();
    if (read_ == INVALID_HANDLE_VALUE) return;
    if (!CloseHandle(read_)) reportWindowsError("CreatePipe() failed (read)");
    read_ = INVALID_HANDLE_VALUE;
}

}  // namespace corvane
