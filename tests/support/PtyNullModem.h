#pragma once
// A null-modem cable for serial tests under Wine, made of two
// pseudo-terminals that socat joins. Wine reaches a COM port through a
// link in the prefix's dosdevices folder ("com41" -> a device file), so one
// end becomes the server's COM port and the other the test's, through which
// the test plays the device with ordinary Win32 calls.
//
// Each test picks its own COM numbers: ctest runs tests in parallel in one
// Wine prefix, and the links are shared there. The destructor ends socat
// and removes the links, pass or fail; socat also ends by itself after a
// while, should a test die without cleaning up.
//
//   PtyNullModem cable(folder.path(), 41, 42);
//   ASSERT_TRUE(cable.ready());
//   ... a port record with dcb=((COM41)...) ...
//   cable.sendFromDevice("hello\r\n");
//   cable.receiveAtDevice("ATZ\r", Deadline());

#include "foundation/core/LHandle.h"
#include "tests/support/Deadline.h"

#include <string>
#include <string_view>

namespace corvane::testing {

class PtyNullModem {
public:
    // folder: the test's folder (a Windows path on Z:), where the pty links,
    // scripts and stty's output go.
    PtyNullModem(const std::string& folder, int serverCom, int deviceCom);
    ~PtyNullModem();

    PtyNullModem(const PtyNullModem&) = delete;
    PtyNullModem& operator=(const PtyNullModem&) = delete;

    // Both ends exist and the test's end is open.
    bool ready() const { return device_.valid(); }
    // "COM41": the name the server's configuration uses.
    std::string serverPortName() const { return "COM" + std::to_string(serverCom_); }

    bool sendFromDevice(std::string_view bytes);
    // What reaches the device until `wanted` has come (kept: the rest, for
    // the next call) or the deadline; without `wanted`, all that came.
    std::string receiveAtDevice(std::string_view wanted, Deadline deadline = Deadline());
    // Whatever reaches the device within `within`; for "nothing arrives".
    std::string receiveAtDeviceFor(std::chrono::milliseconds within);

    // `stty -a` of the server's end as Linux sees it; empty on failure.
    std::string serverLineSettings();

    // Ends socat: both pseudo-terminals go away under the programs using them.
    bool unplug();

private:
    // Appends what comes within at most `waitMs`; false when the read failed.
    bool readSome(unsigned long waitMs);

    std::string folder_;
    int serverCom_;
    int deviceCom_;
    std::string prefix_;
    corvane::LHandle device_;
    std::string pending_;
    bool plugged_ = false;
};

}  // namespace corvane::testing
