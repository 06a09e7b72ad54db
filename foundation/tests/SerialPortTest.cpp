// The line settings record and the COM port stream, as far as they can be
// shown without a device: what a record keeps, what the settings dialog may
// change, and how a port that is not there fails.

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/serial/LSerialPort.h"
#include "foundation/serial/LSerialSettings.h"
#include "foundation/streams/LHandleStream.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/TempFolder.h"
#include "foundation/tests/TransferTestSupport.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::readFromText;

// What the record stores, cleared, so the rest of two DCBs can be compared.
DCB withoutStoredMembers(DCB dcb)
{
    dcb.BaudRate = 0;
    dcb.ByteSize = 0;
    dcb.Parity = 0;
    dcb.StopBits = 0;
    dcb.fParity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    return dcb;
}

bool sameBytes(const DCB& a, const DCB& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SerialSettingsTest, ReadingARecordTakesOnlyTheStoredMembers)
{
    LSerialSettings fresh;
    LSerialSettings read;
    ASSERT_EQ(readFromText("((COM3)(19200)(7)(2)(1)(2)(1)(1))", 33, read), 0);
    EXPECT_STREQ(read.portName.c_str(), "COM3");
    EXPECT_EQ(read.dcb.BaudRate, 19200u);
    EXPECT_EQ(read.dcb.ByteSize, 7);
    EXPECT_EQ(read.dcb.Parity, EVENPARITY);
    EXPECT_EQ(read.dcb.fParity, 1u);
    EXPECT_EQ(read.dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(read.dcb.fOutX, 1u);
    EXPECT_EQ(read.dcb.fInX, 1u);
    EXPECT_TRUE(sameBytes(withoutStoredMembers(read.dcb), withoutStoredMembers(fresh.dcb)));
}

// The dialog stands in for the user: it changes every member it can see
// and answers as told.
BOOL dialogAnswer = FALSE;
LString dialogPortName;

BOOL fakeDialog(const char* portName, HWND, COMMCONFIG* config)
{
    dialogPortName = portName;
    DCB& dcb = config->dcb;
    dcb.BaudRate = 2400;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    dcb.StopBits = ONE5STOPBITS;
    dcb.fParity = 1;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.fOutxCtsFlow = 1;
    dcb.XonLim = 77;
    return dialogAnswer;
}

class SerialDialogTest : public ::testing::Test {
protected:
    SerialDialogTest() { LSerialSettings::setCommConfigPrompt(fakeDialog); }
    ~SerialDialogTest() override { LSerialSettings::setCommConfigPrompt(nullptr); }
};

TEST_F(SerialDialogTest, CancelLeavesTheRecordAsItWas)
{
    LSerialSettings settings("COM2");
    DCB before = settings.dcb;
    dialogAnswer = FALSE;
    EXPECT_EQ(settings.configDialog(nullptr), 0);
    EXPECT_STREQ(dialogPortName.c_str(), "COM2");
    EXPECT_TRUE(sameBytes(settings.dcb, before));
}

TEST_F(SerialDialogTest, ConfirmTakesOverOnlyTheStoredMembers)
{
    LSerialSettings settings("COM2");
    DCB before = settings.dcb;
    dialogAnswer = TRUE;
    EXPECT_NE(settings.configDialog(nullptr), 0);
    EXPECT_EQ(settings.dcb.BaudRate, 2400u);
    EXPECT_EQ(settings.dcb.ByteSize, 7);
    EXPECT_EQ(settings.dcb.Parity, ODDPARITY);
    EXPECT_EQ(settings.dcb.StopBits, ONE5STOPBITS);
    EXPECT_EQ(settings.dcb.fParity, 1u);
    EXPECT_EQ(settings.dcb.fOutX, 1u);
    EXPECT_EQ(settings.dcb.fInX, 1u);
    // Handshake and limits are the port's business, not the record's.
    EXPECT_TRUE(sameBytes(withoutStoredMembers(settings.dcb), withoutStoredMembers(before)));
}

TEST(SerialSettingsTest, ApplyToSomethingNotAPortReportsTheFailingCall)
{
    testing::TempFolder folder;
    LFile file((folder / "not-a-port.txt").c_str(), 'w');
    ASSERT_TRUE(file.isOpen());
    CapturedErrors errors;
    EXPECT_FALSE(LSerialSettings("COM1").apply(file.handle()));
    EXPECT_TRUE(errors.contains("GetCommState() failed")) << errors.text();
}

TEST(SerialPortTest, DevicePathsReachEveryComPort)
{
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "\\\\.\\COM1"}, {"com12", "\\\\.\\com12"}, {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"COM", "COM"},          {"COMX", "COMX"},          {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(LSerialPort::devicePath(c.name).c_str(), c.path) << c.name;
}

TEST(SerialPortTest, NoNameOrNoSuchPortOpensNothingAndSaysNothing)
{
    CapturedErrors errors;
    for (const char* name : {"", "COM200"}) {
        LSerialPort port;
        EXPECT_FALSE(port.open(LSerialSettings(name))) << name;
        EXPECT_FALSE(port.isOpen()) << name;
        EXPECT_FALSE(port.lost()) << name;
        // A closed port neither reads, writes nor fails.
        LString got;
        EXPECT_EQ(port.read(got, 128), 0);
        EXPECT_EQ(port.write("x", 1), 0);
    }
    EXPECT_TRUE(errors.empty()) << errors.text();
}

}  // namespace
}  // namespace corvane
