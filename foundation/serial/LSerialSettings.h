// LSerialSettings: the line settings of a COM port as the configuration
// keeps them (port name, speed, framing and XON/XOFF). Only these members
// of the DCB are ever stored, read, edited or applied; the rest keep their
// defaults in the record and the port's own values on the line.
#pragma once

#include <windows.h>

#include "foundation/streams/LHandleStream.h"
#include "foundation/config/LInterfaceT.h"

namespace corvane {

// Shows the port settings dialog for portName, editing config in place;
// true when the user confirmed. The system's own is CommConfigDialogA.
using CommConfigPrompt = BOOL (*)(const char* portName, HWND owner, COMMCONFIG* config);

class LSerialSettings : public LHandleStream {
public:
    static constexpr DWORD kDefaultBaudRate = 56000;
    static constexpr BYTE kDefaultByteSize = 8;

    explicit LSerialSettings(const char* portName = nullptr);

    // A tuple: port name, baud rate, byte size, parity, parity check (0/1),
    // stop bits, XON/XOFF on output (0/1), XON/XOFF on input (0/1).
    void transfer(LTransferContext& context) override;

    // Lets the user edit the record in the port's settings dialog, owned by
    // owner. Returns the dialog's result: nonzero when confirmed, and only
    // then are the stored members taken over; anything else is left as it
    // was. On 0, GetLastError tells a cancel (ERROR_CANCELLED) from a
    // dialog that could not be shown.
    int configDialog(HWND owner);

    // Puts the stored members onto the open port behind handle, keeping the
    // port's other settings, and makes the port honour DSR. Failures are
    // reported; false when the line was not set.
    bool apply(HANDLE handle) const;

    // Replaces the dialog configDialog shows (null: the system's own), for
    // a front end of our own or a test that cannot click.
    static void setCommConfigPrompt(CommConfigPrompt prompt);

    LString portName;
    DCB dcb;
};

class LSerialItem : public LObjectItem<LSerialSettings> {
public:
    using LObjectItem::LObjectItem;
};

}  // namespace corvane
