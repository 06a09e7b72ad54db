// LSerialSettings: the line settings of a COM port as the configuration
// keeps them (port name, speed, framing and XON/XOFF). Only these members
// of the DCB are ever stored or read; the rest keep their defaults.
#pragma once

#include <windows.h>

#include "foundation/streams/LHandleStream.h"
#include "foundation/config/LInterfaceT.h"

namespace corvane {

class LSerialSettings : public LHandleStream {
public:
    static constexpr DWORD kDefaultBaudRate = 56000;
    static constexpr BYTE kDefaultByteSize = 8;

    explicit LSerialSettings(const char* portName = nullptr);

    // A tuple: port name, baud rate, byte size, parity, parity check (0/1),
    // stop bits, XON/XOFF on output (0/1), XON/XOFF on input (0/1).
    void transfer(LTransferContext& context) override;

    LString portName;
    DCB dcb;
};

class LSerialItem : public LObjectItem<LSerialSettings> {
public:
    using LObjectItem::LObjectItem;
};

}  // namespace corvane
