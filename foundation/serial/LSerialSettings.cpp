#include "foundation/serial/LSerialSettings.h"

#include <cstring>

namespace corvane {

LSerialSettings::LSerialSettings(const char* portName) : portName(portName ? portName : "")
{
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
    int values[7] = {static_cast<int>(dcb.BaudRate), dcb.ByteSize, dcb.Parity, static_cast<int>(dcb.fParity),
                     dcb.StopBits, static_cast<int>(dcb.fOutX), static_cast<int>(dcb.fInX)};
    if (!context.beginTuple()) return;
    context.transferText(name);
    for (int& v : values) context.transferInt(v);
    // A tuple cut short changes nothing.
    if (!context.endTuple() || context.writing) return;
    portName = name;
    dcb.BaudRate = static_cast<DWORD>(values[0]);
    dcb.ByteSize = static_cast<BYTE>(values[1]);
    dcb.Parity = static_cast<BYTE>(values[2]);
    dcb.fParity = values[3] ? 1 : 0;
    dcb.StopBits = static_cast<BYTE>(values[4]);
    dcb.fOutX = values[5] ? 1 : 0;
    dcb.fInX = values[6] ? 1 : 0;
}

}  // namespace corvane
