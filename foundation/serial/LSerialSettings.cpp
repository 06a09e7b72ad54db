/*
 * Keeps a COM port's line settings in a DCB record and moves them between the configuration, the
 * settings dialog and an open port. transfer exchanges a fixed tuple with the configuration.
 * configDialog lets the user edit a copy and takes back only the stored members. apply reads the
 * port's current state, lays the stored members over it and writes it back. copyStoredMembers
 * alone decides which members pass, in every direction.
 */
#include "foundation/serial/LSerialSettings.h"

#include <atomic>
#include <cstring>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

// Null means the system dialog; the pointer is read and written atomically, so setCommConfigPrompt
// and configDialog may run on different threads.
std::atomic<CommConfigPrompt> commConfigPrompt{nullptr};

BOOL systemCommConfigPrompt(const char* portName, HWND owner, COMMCONFIG* config)
{
    return CommConfigDialogA(portName, owner, config);
}

// The members a record owns, copied from one DCB into another; the others
// belong to whoever holds the target.
void copyStoredMembers(const DCB& from, DCB& to)
{
    to.BaudRate = from.BaudRate;
    to.ByteSize = from.ByteSize;
    to.Parity = from.Parity;
    to.StopBits = from.StopBits;
    to.fParity = from.fParity;
    to.fOutX = from.fOutX;
    to.fInX = from.fInX;
}

}  // namespace

// A null name becomes empty, which LSerialPort::open treats as nothing to open.
LSerialSettings::LSerialSettings(const char* portName) : portName(portName ? portName : "")
{
    // Members that are never stored are zeroed, because configDialog hands the whole DCB to the
    // dialog and they must hold defined values.
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = kDefaultBaudRate;
    dcb.ByteSize = kDefaultByteSize;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fParity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
}

void LSerialSettings::transfer(LTransferContext& context)
{
    LString name = portName;
    // The order follows the tuple, not the DCB: parity and its check come before stop bits. When
    // writing, these current values go out; when reading, the context overwrites them.
    int values[7] = {static_cast<int>(dcb.BaudRate), dcb.ByteSize, dcb.Parity,
                     static_cast<int>(dcb.fParity),  dcb.StopBits, static_cast<int>(dcb.fOutX),
                     static_cast<int>(dcb.fInX)};
    if (!context.beginTuple()) return;
    context.transferText(name);
    for (int& v : values) context.transferInt(v);
    // A tuple cut short changes nothing.
    if (!context.endTuple() || context.writing) return;
    // The flags are narrowed to 0/1 because they are one-bit fields: a stored 2 becomes 1 here
    // instead of truncating to 0.
    portName = name;
    dcb.BaudRate = static_cast<DWORD>(values[0]);
    dcb.ByteSize = static_cast<BYTE>(values[1]);
    dcb.Parity = static_cast<BYTE>(values[2]);
    dcb.fParity = values[3] ? 1 : 0;
    dcb.StopBits = static_cast<BYTE>(values[4]);
    dcb.fOutX = values[5] ? 1 : 0;
    dcb.fInX = values[6] ? 1 : 0;
}

void LSerialSettings::setCommConfigPrompt(CommConfigPrompt prompt) { commConfigPrompt = prompt; }

int LSerialSettings::configDialog(HWND owner)
{
    COMMCONFIG config;
    std::memset(&config, 0, sizeof config);
    config.dwSize = sizeof config;
    config.wVersion = 1;
    config.dcb = dcb;
    // Loaded once, so the prompt that is called is the one tested for null even if another thread
    // replaces it meanwhile.
    CommConfigPrompt prompt = commConfigPrompt.load();
    BOOL confirmed = (prompt ? prompt : systemCommConfigPrompt)(portName.c_str(), owner, &config);
    // Members the dialog changed beyond the stored ones are dropped.
    if (confirmed) copyStoredMembers(config.dcb, dcb);
    return confirmed ? 1 : 0;
}

bool LSerialSettings::apply(HANDLE handle) const
{
    DCB state;
    std::memset(&state, 0, sizeof state);
    state.DCBlength = sizeof state;
    // The port's own state is the base, so flow control and other members the record does not
    // store keep the port's values.
    if (!GetCommState(handle, &state)) {
        reportWindowsError("GetCommState() failed");
        return false;
    }
    copyStoredMembers(dcb, state);
    // With DSR sensitivity the driver ignores bytes received while DSR is low.
    state.fDsrSensitivity = 1;
    if (!SetCommState(handle, &state)) {
        reportWindowsError("SetCommState() failed");
        return false;
    }
    return true;
}

}  // namespace corvane
