#include "foundation/serial/LSerialPort.h"

#include <cctype>
#include <cstring>

#include "foundation/core/LHandle.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

// Modems and device consoles want a moment between DTR, the line settings
// and the first byte.
constexpr DWORD kSettleMs = 20;
constexpr int kDefaultRead = 128;

bool isComName(const char* name)
{
    if (_strnicmp(name, "COM", 3) != 0 || !name[3]) return false;
    for (const char* p = name + 3; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

}  // namespace

LString LSerialPort::devicePath(const char* portName)
{
    LString path;
    if (!portName) return path;
    if (isComName(portName)) path.assign("\\\\.\\");
    path.append(portName);
    return path;
}

bool LSerialPort::open(const LSerialSettings& settings)
{
    close();
    lost_ = false;
    if (settings.portName.empty()) return false;
    LString path = devicePath(settings.portName.c_str());
    // Owned here until the port is set up, so no early return leaks it.
    LHandle port(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!port.valid()) return false;
    Sleep(kSettleMs);
    settings.apply(port);
    Sleep(kSettleMs);
    // Not reported: a line without modem control (a pseudo-terminal, some
    // adapters) refuses DTR and still carries data.
    EscapeCommFunction(port, SETDTR);
    wrap(port.detach());
    return true;
}

void LSerialPort::close()
{
    if (!isOpen()) return;
    // Not reported, as when it was raised.
    EscapeCommFunction(handle_, CLRDTR);
    LHandleStream::close();
}

void LSerialPort::setTimeout(int milliseconds)
{
    if (!isOpen()) return;
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = static_cast<DWORD>(milliseconds / 2);
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(milliseconds);
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(milliseconds);
    if (!SetCommTimeouts(handle_, &timeouts)) reportWindowsError("SetCommTimeouts() failed");
}

int LSerialPort::read(LString& destination, int maximum)
{
    if (!isOpen()) return 0;
    int got = readHandleInto(handle_, destination, maximum < 0 ? kDefaultRead : maximum);
    if (got >= 0) return got;
    reportWindowsError("ReadFile() failed");
    // A line error fails reads too, on a port set to abort on errors; only
    // a port the driver no longer answers for is gone.
    stillThere();
    return 0;
}

int LSerialPort::write(const void* bytes, int count)
{
    if (!isOpen() || !bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    if (count == 0) return 0;
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        reportWindowsError("WriteFile() failed");
        stillThere();
        return 0;
    }
    return static_cast<int>(written);
}

bool LSerialPort::stillThere()
{
    if (!isOpen()) return false;
    DWORD errors = 0;
    COMSTAT status;
    // Also clears a line error that would otherwise stop further reads on
    // a port set to abort on errors.
    if (ClearCommError(handle_, &errors, &status)) return true;
    reportWindowsError("ClearCommError() failed");
    loseThePort();
    return false;
}

void LSerialPort::loseThePort()
{
    lost_ = true;
    close();
}

}  // namespace corvane
