/*
 * Reads, writes and positions an owned Windows handle, and opens disk files for LFile.
 * readHandleInto also serves LSerialPort's read: it reserves room at the destination's tail, reads
 * straight into it and commits only the bytes that came. Failed Windows calls are reported and
 * turned into 0 or -1 returns. LFile keeps its access and creation settings per mode and opens the
 * file with them.
 */
#include "foundation/streams/LHandleStream.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {
constexpr int kDefaultRead = 1000;
}

int readHandleInto(HANDLE handle, LString& destination, int maximum)
{
    // The check after this confirms the reserved room really holds maximum bytes plus one more
    // before ReadFile may write there.
    char* room = destination.reserveTail(maximum);
    // In 64 bits: a huge maximum must not wrap round and pass the check.
    if (maximum < 0 || destination.capacity() < static_cast<long long>(destination.length()) + maximum + 1) {
        reportError("prepare buffer");
        // A buffer that could not grow gives 0, not -1, so callers see an empty read rather than a
        // ReadFile failure.
        return 0;
    }
    DWORD got = 0;
    if (!ReadFile(handle, room, static_cast<DWORD>(maximum), &got, nullptr)) return -1;
    // Only the bytes ReadFile delivered become part of the string.
    destination.commitTail(static_cast<int>(got));
    return static_cast<int>(got);
}

int LHandleStream::read(LString& destination, int maximum)
{
    if (!isOpen()) return 0;
    int got = readHandleInto(handle_, destination, maximum < 0 ? kDefaultRead : maximum);
    if (got >= 0) return got;
    reportWindowsError("ReadFile()");
    return 0;
}

int LHandleStream::write(const void* bytes, int count)
{
    if (!isOpen() || !bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        reportWindowsError("WriteFile()");
        return 0;
    }
    return static_cast<int>(written);
}

long LHandleStream::seek(long position)
{
    if (!isOpen()) return 0;
    // A negative position moves to the end, as append mode needs.
    DWORD result = position < 0 ? SetFilePointer(handle_, 0, nullptr, FILE_END)
                                : SetFilePointer(handle_, position, nullptr, FILE_BEGIN);
    if (result == INVALID_SET_FILE_POINTER) {
        reportWindowsError("seek file");
        return -1;
    }
    return static_cast<long>(result);
}

long LHandleStream::tell()
{
    if (!isOpen()) return 0;
    DWORD result = SetFilePointer(handle_, 0, nullptr, FILE_CURRENT);
    if (result == INVALID_SET_FILE_POINTER) {
        reportWindowsError("seek file");
        return -1;
    }
    return static_cast<long>(result);
}

void LHandleStream::flush()
{
    // Pushes the handle's buffered data out to the device; the result is not checked.
    if (isOpen()) FlushFileBuffers(handle_);
}

void LHandleStream::close() { handle_.close(); }

void LHandleStream::wrap(HANDLE handle) { handle_.attach(handle); }

LFile::LFile(const char* name, char mode, bool report) { open(name, mode, report); }

LFile::~LFile() = default;

bool LFile::open(const char* name, char mode, bool report)
{
    report_ = report;
    switch (mode) {
    case 'r':
        access_ = GENERIC_READ;
        disposition_ = OPEN_EXISTING;
        break;
    // Writing modes set their access too: a file first opened for reading
    // and reopened for writing must not stay read-only.
    case 'w':
        access_ = GENERIC_WRITE;
        disposition_ = CREATE_ALWAYS;
        break;
    case 'a':
        access_ = GENERIC_WRITE;
        disposition_ = OPEN_ALWAYS;
        break;
    // An unknown mode keeps the access and disposition from the previous open, or else the write
    // defaults.
    default: reportError("internal : file"); break;
    }
    // A null or empty name fails before close(), so the file already open stays open.
    if (!name || !*name) return false;
    close();
    name_.assign(name);
    handle_.attach(CreateFileA(name, access_, share_, nullptr, disposition_, attributes_, nullptr));
    if (!isOpen()) {
        if (report_) reportWindowsError("cannot open file %s", name);
        return false;
    }
    // OPEN_ALWAYS leaves the pointer at the start, so append moves it to the end first.
    if (mode == 'a') seek(-1);
    return true;
}

}  // namespace corvane
