// LSerialPort: a COM port as a byte stream.
//
// Reads and writes are plain ReadFile/WriteFile on the port, bounded by the
// communication time-outs that setTimeout sets, so a read never blocks the
// caller for longer than it asked. Opening raises DTR once the line is set
// (a modem takes DTR as "a terminal is here"), closing drops it (a modem
// hangs up).
//
// A port can vanish while open: a USB adapter pulled out, or a device
// behind a pseudo-terminal that ends. A read then merely finds nothing, so
// the port offers stillThere() to ask. Whichever call finds the port gone
// reports the failing call and closes the stream; isOpen() is then false
// and lost() true, so a caller's "while open" loop ends by itself.
#pragma once

#include <windows.h>

#include "foundation/serial/LSerialSettings.h"
#include "foundation/streams/LHandleStream.h"

namespace corvane {

class LSerialPort : public LHandleStream {
public:
    LSerialPort() = default;
    ~LSerialPort() override { close(); }

    // Opens the port named in settings, applies them and raises DTR. An
    // empty name opens nothing. A failed open is not reported: the caller
    // tests isOpen() and tells its own user. Settings that do not take are
    // reported, and the port stays open.
    bool open(const LSerialSettings& settings);

    // Drops DTR, then closes the port.
    void close() override;

    // A read returns after `milliseconds` in all, or when no further byte
    // came for half of that; a write gives up after `milliseconds`.
    void setTimeout(int milliseconds) override;
    int getTimeout() override { return 0; }

    int read(LString& destination, int maximum = -1) override;
    int write(const void* bytes, int count = -1) override;
    using LStream::write;

    // Asks the driver whether the port still works; false (and closed) when
    // it has gone.
    bool stillThere();
    // True once a call found the port gone and closed it.
    bool lost() const { return lost_; }

    // The name CreateFileA needs for a port: "COM12" works only as
    // "\\.\COM12", and that form works for every COM port; other names
    // (already in device form, or a file) are used as given.
    static LString devicePath(const char* portName);

private:
    void loseThePort();

    bool lost_ = false;
};

}  // namespace corvane
