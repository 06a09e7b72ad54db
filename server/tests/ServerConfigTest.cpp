/*
 * Tests ServerConfig against the exact file a fresh server writes, the platform-dependent
 * defaults, a new installation and a hand-edited file. Each test gets a new fixture, which sets
 * the application title and Japanese interface and owns a temporary folder. startUp repeats the
 * server's start-up order (load, add a default port if none, fill empty column widths), so a saved
 * file also holds what start-up added. kFreshFile is compared byte for byte, then shown to survive
 * a load and save unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/reporting/Desktop.h"
#include "foundation/core/Library.h"
#include "server/app/ServerApp.h"
#include "server/config/ServerConfig.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

constexpr WindowsPlatform kWindows10 = {false, 10};
constexpr WindowsPlatform kWindowsNt4 = {false, 4};
// NT4 and 98 share version 4 and differ only in the first member. The defaults test shows NT4 gets
// ntSecurityF 1, cmd.exe and four flags at 1, 98 gets command.com and 0s, and Windows 10 gets
// ntSecurityF 0 with cmd.exe.
constexpr WindowsPlatform kWindows98 = {true, 4};

// What the server writes after its first start: the default port and the
// column widths added by start-up. %d is the system's window-text colour.
constexpr const char* kFreshFile =
    "; Configuration File for Corvane 2.061\r\n"
    "\r\n"
    "(\r\n"
    " com=(\r\n"
    "  strCopyright=(Copyright !28C!29 1998-2001 Brindle Software. All rights reserved.)\r\n"
    "  strUrl=(http://www.brindle-software.example/corvane/)\r\n"
    "  mainWin=(((100)(100)(572)(357))(0)(1))\r\n"
    "  portWin=(((26)(48)(534)(180))(0)(1))\r\n"
    "  connWin=(((53)(103)(392)(180))(0)(1))\r\n"
    "  acctWin=(((3)(3)(412)(180))(0)(1))\r\n"
    "  logFName=(Corvd.log)\r\n"
    "  logF=(1)\r\n"
    "  clearPrevLogF=(1)\r\n"
    "  logCommandsF=(0)\r\n"
    "  subnetMask=(FFFFFF00)\r\n"
    "  policyLocal=(2)\r\n"
    "  policyIntra=(1)\r\n"
    "  policyInter=(0)\r\n"
    "  portListWidths=(\r\n"
    "   i=(55)\r\n"
    "   i=(58)\r\n"
    "   i=(112)\r\n"
    "   i=(181)\r\n"
    "   i=(112)\r\n"
    "  )\r\n"
    "  connListWidths=(\r\n"
    "   i=(55)\r\n"
    "   i=(100)\r\n"
    "   i=(100)\r\n"
    "   i=(60)\r\n"
    "   i=(60)\r\n"
    "  )\r\n"
    "  acctListWidths=(\r\n"
    "   i=(86)\r\n"
    "   i=(181)\r\n"
    "   i=(123)\r\n"
    "  )\r\n"
    "  accounts=(\r\n"
    "  )\r\n"
    "  configModeChr=(!21)\r\n"
    "  ntSecurityF=(0)\r\n"
    " )\r\n"
    " port=(\r\n"
    "  i=(\r\n"
    "   portNo=(23)\r\n"
    "   stopF=(0)\r\n"
    "   portType=(0)\r\n"
    "   shellPgm=(cmd.exe)\r\n"
    "   dcb=((COM1)(56000)(8)(0)(0)(0)(0)(0))\r\n"
    "   initDir=()\r\n"
    "   initCmd=()\r\n"
    "   openWindowF=(1)\r\n"
    "   fontStdin=(\r\n"
    "    typeFace=(ＭＳ ゴシック)\r\n"
    "    pointSize=(12)\r\n"
    "    charSet=(128)\r\n"
    "    style=(4)\r\n"
    "    color=(32768)\r\n"
    "   )\r\n"
    "   fontStdout=(\r\n"
    "    typeFace=(ＭＳ ゴシック)\r\n"
    "    pointSize=(12)\r\n"
    "    charSet=(128)\r\n"
    "    style=(0)\r\n"
    "    color=(%d)\r\n"
    "   )\r\n"
    "   fontStderr=(\r\n"
    "    typeFace=(ＭＳ ゴシック)\r\n"
    "    pointSize=(12)\r\n"
    "    charSet=(128)\r\n"
    "    style=(0)\r\n"
    "    color=(128)\r\n"
    "   )\r\n"
    "   font1st=(\r\n"
    "    typeFace=(ＭＳ ゴシック)\r\n"
    "    pointSize=(12)\r\n"
    "    charSet=(128)\r\n"
    "    style=(0)\r\n"
    "    color=(8388608)\r\n"
    "   )\r\n"
    "   font2nd=(\r\n"
    "    typeFace=(ＭＳ ゴシック)\r\n"
    "    pointSize=(12)\r\n"
    "    charSet=(128)\r\n"
    "    style=(0)\r\n"
    "    color=(128)\r\n"
    "   )\r\n"
    "   flagStdin=(1)\r\n"
    "   flagStdout=(1)\r\n"
    "   flagStderr=(1)\r\n"
    "   flag1st=(1)\r\n"
    "   flag2nd=(1)\r\n"
    "   separateStderrF=(1)\r\n"
    "   binaryDspF=(0)\r\n"
    "   contWoClient=(0)\r\n"
    "   modemHangupEsc=(0)\r\n"
    "   modemHangupGuardTime=(1500)\r\n"
    "   modemHangupEscCode=(+)\r\n"
    "   exitCmd=(exit)\r\n"
    "   echoF=(1)\r\n"
    "   echoF1=(0)\r\n"
    "   echoF2=(0)\r\n"
    "   lineModeF=(1)\r\n"
    "   copyDefault1=(0)\r\n"
    "   copyDefault2=(0)\r\n"
    "   crlfCnvF=(1)\r\n"
    "   ctrlCCode=()\r\n"
    "   ctrlBreakCode=(\\x03)\r\n"
    "   bsCode=(\\x08\\x7F)\r\n"
    "   duplLine=(\\x1B\\x4F\\x52)\r\n"
    "   prevLine=(\\x1B\\x5B\\x41)\r\n"
    "   nextLine=(\\x1B\\x5B\\x42)\r\n"
    "   supressGA=(0)\r\n"
    "   rdInterval=(3000)\r\n"
    "   readLoopInterval=(25)\r\n"
    "   keyRecordF=(1)\r\n"
    "   offerEchoF=(0)\r\n"
    "   clientCharset=(0)\r\n"
    "  )\r\n"
    " )\r\n"
    ")";

LString freshFileText()
{
    LString text;
    // The expected text is built at run time, because the window-text colour differs between
    // machines.
    text.appendFormat(kFreshFile, static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)));
    return text;
}

class ServerConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both calls set state outside the config objects, so every test sets them again before it
        // runs.
        setApplicationTitle(kApplicationTitle);
        setJapaneseInterface(true);
    }

    // Start-up steps of a server on the given file.
    static int startUp(ServerConfig& config)
    {
        // The load result is taken before the defaults are added. Filling widths last matches the
        // file the fresh-server test expects.
        int result = config.load();
        config.addDefaultPortIfNone();
        config.settings().fillEmptyColumnWidths();
        return result;
    }

    // gtest builds a new fixture for each test, so files written in one test never reach another.
    testing::TempFolder folder;
};

TEST_F(ServerConfigTest, AFreshServerWritesTheKnownFileAndRewritesItUnchanged)
{
    LString name = folder / "Corvd.cfg";
    {
        ServerConfig config(name.c_str(), kWindows10);
        // There is no file yet, yet startUp still adds the default port and widths that the save
        // writes out.
        EXPECT_EQ(startUp(config), LConfigFile::kNoFile);
        ASSERT_EQ(config.save(), LConfigFile::kSaved);
    }
    LString first = testing::TempFolder::readFile(name.c_str());
    EXPECT_STREQ(first.c_str(), freshFileText().c_str());
    // The typeface is stored in Shift-JIS, whatever the source encoding.
    EXPECT_NE(first.findText("typeFace=(\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E)"), -1);

    ServerConfig again(name.c_str(), kWindows10);
    // The file now exists and already holds one port, so addDefaultPortIfNone adds nothing and the
    // count stays 1.
    EXPECT_EQ(startUp(again), LConfigFile::kLoaded);
    EXPECT_EQ(again.portCount(), 1);
    ASSERT_EQ(again.save(), LConfigFile::kSaved);
    // A second save that equals the first shows that loading and saving change nothing.
    EXPECT_TRUE(testing::TempFolder::readFile(name.c_str()) == first);
}

TEST_F(ServerConfigTest, DefaultsFollowTheWindowsFamily)
{
    Settings nt4(kWindowsNt4), win10(kWindows10), win98(kWindows98);
    EXPECT_EQ(nt4.ntSecurityF, 1);
    EXPECT_EQ(win10.ntSecurityF, 0);
    EXPECT_EQ(win98.ntSecurityF, 0);

    PortRecord nt(kWindowsNt4), old(kWindows98);
    EXPECT_STREQ(nt.shellPgm.c_str(), "cmd.exe");
    EXPECT_STREQ(old.shellPgm.c_str(), "command.com");
    for (PortRecord* r : {&nt, &old}) {
        // NT4 expects 1 for every flag and 98 expects 0.
        int expected = r == &nt ? 1 : 0;
        EXPECT_EQ(r->echoF, expected);
        EXPECT_EQ(r->lineModeF, expected);
        EXPECT_EQ(r->crlfCnvF, expected);
        EXPECT_EQ(r->keyRecordF, expected);
    }

    // Records read from a file get the defaults of the configuration's
    // platform for the keys the file leaves out.
    LString name = folder.writeFile("old.cfg", "(port=(i=(portNo=(24))))");
    // The file gives only portNo, so shellPgm comes from the 98 defaults as command.com.
    ServerConfig config(name.c_str(), kWindows98);
    EXPECT_EQ(config.load(), LConfigFile::kLoaded);
    ASSERT_EQ(config.portCount(), 1);
    EXPECT_EQ(config.portAt(0)->portNo, 24);
    EXPECT_STREQ(config.portAt(0)->shellPgm.c_str(), "command.com");
}

TEST_F(ServerConfigTest, ANewInstallationHasOneDefaultPort)
{
    // A missing file gives the same state as a fresh start.
    ServerConfig config((folder / "missing.cfg").c_str(), kWindows10);
    startUp(config);
    ASSERT_EQ(config.portCount(), 1);
    EXPECT_EQ(config.portAt(0)->portNo, 23);
    EXPECT_EQ(config.portAt(0)->portType, kPortShell);
    Settings& s = config.settings();
    EXPECT_EQ(s.accountCount(), 0);
    EXPECT_EQ(s.policyLocal, 2);
    EXPECT_EQ(s.policyIntra, 1);
    EXPECT_EQ(s.policyInter, 0);
    EXPECT_EQ(s.subnetMask, 0xFFFFFF00u);
    EXPECT_EQ(s.logF, 1);
    EXPECT_STREQ(s.logFName.c_str(), "Corvd.log");
    // The counts 5, 5 and 3 come from fillEmptyColumnWidths in startUp and match the lists in
    // kFreshFile.
    EXPECT_EQ(s.portListWidths.count(), 5);
    EXPECT_EQ(s.connListWidths.count(), 5);
    EXPECT_EQ(s.acctListWidths.count(), 3);
}

// Written by hand: comment lines on top, members in another order, extra
// blanks, line breaks inside values, unknown keys, three ports.
constexpr const char* kHandEdited =
    "; Corvane settings\r\n"
    ";   edited by the operator\r\n"
    "\r\n"
    "(\r\n"
    "  port=(\r\n"
    "    i=( portNo=(2323) portType=(2) flag2nd=(0) )\r\n"
    "    i=(\r\n"
    "      dcb=((COM2)(9600)(7)(2)(1)(2)(1)(0))\r\n"
    "      portNo=(10\r\n23)\r\n"
    "      portType=(1)\r\n"
    "      futureKey=(with (nested) value)\r\n"
    "    )\r\n"
    "    i=(portNo=(8023) shellPgm=(c:\\tools\\sh.exe) ctrlCCode=(\\x05) initCmd=(dir!0D!0Acls))\r\n"
    "  )\r\n"
    "  com=(\r\n"
    "    policyInter=(1)   policyLocal=(0)\r\n"
    "    subnetMask=(FFFF0000)\r\n"
    "    accounts=(\r\n"
    "      i=(name=(guest) homeDir=(c:\\guest))\r\n"
    "      i=(password=(114110144615637114) name=(ルート))\r\n"
    "    )\r\n"
    "    mainWin=(((10)(20)(300)(200))(3)(0))\r\n"
    "    portListWidths=(i=(10) i=(20))\r\n"
    "    configModeChr=(#)\r\n"
    "    logFName=(\r\n  server.log)\r\n"
    "  )\r\n"
    ")\r\n";

TEST_F(ServerConfigTest, ReadsAHandEditedFile)
{
    LString name = folder.writeFile("hand.cfg", kHandEdited);
    ServerConfig config(name.c_str(), kWindows10);
    EXPECT_EQ(config.load(), LConfigFile::kLoaded);
    // Three ports were read, so it returns false and adds none.
    EXPECT_FALSE(config.addDefaultPortIfNone());
    ASSERT_EQ(config.portCount(), 3);

    PortRecord* terminal = config.portAt(0);
    EXPECT_EQ(terminal->portNo, 2323);
    // portType 2 reads as kPortTerminal and 1 as kPortSerial.
    EXPECT_EQ(terminal->portType, kPortTerminal);
    EXPECT_EQ(terminal->flag2nd, 0);
    EXPECT_EQ(terminal->echoF, 1);  // not in the file: default

    PortRecord* serial = config.portAt(1);
    // The line break inside "10\r\n23" is dropped, giving 1023.
    EXPECT_EQ(serial->portNo, 1023);
    EXPECT_EQ(serial->portType, kPortSerial);
    EXPECT_STREQ(serial->dcb.portName.c_str(), "COM2");
    // After the port name, the dcb tuple's fields land in BaudRate, ByteSize, Parity, fParity,
    // StopBits, fOutX and fInX, in that order.
    EXPECT_EQ(serial->dcb.dcb.BaudRate, 9600u);
    EXPECT_EQ(serial->dcb.dcb.ByteSize, 7);
    EXPECT_EQ(serial->dcb.dcb.Parity, EVENPARITY);
    EXPECT_EQ(serial->dcb.dcb.fParity, 1u);
    EXPECT_EQ(serial->dcb.dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(serial->dcb.dcb.fOutX, 1u);
    EXPECT_EQ(serial->dcb.dcb.fInX, 0u);

    PortRecord* shell = config.portAt(2);
    EXPECT_STREQ(shell->shellPgm.c_str(), "c:\\tools\\sh.exe");
    // A "!" followed by two hex digits is one byte, so "!0D!0A" becomes CR LF.
    EXPECT_STREQ(shell->initCmd.c_str(), "dir\r\ncls");
    // The key is decoded during load, with no separate decodeKeys call.
    EXPECT_STREQ(shell->ctrlCKey.c_str(), "\x05");
    EXPECT_TRUE(shell->keyFirstByte[0x05]);

    Settings& s = config.settings();
    EXPECT_EQ(s.policyInter, 1);
    EXPECT_EQ(s.policyLocal, 0);
    // policyIntra is not in the file, so it keeps its default of 1.
    EXPECT_EQ(s.policyIntra, 1);
    EXPECT_EQ(s.subnetMask, 0xFFFF0000u);
    ASSERT_EQ(s.accountCount(), 2);
    EXPECT_STREQ(s.accountAt(0)->name.c_str(), "guest");
    EXPECT_STREQ(s.accountAt(0)->homeDir.c_str(), "c:\\guest");
    EXPECT_STREQ(s.accountAt(1)->name.c_str(), "ルート");
    // A stored digest is kept as read, not digested again.
    EXPECT_STREQ(s.accountAt(1)->password.c_str(), "114110144615637114");
    LWindowPlacement expectedMain(10, 20, 300, 200);
    // The tuple's (3)(0) reads as maximized and not visible.
    expectedMain.showState = LWindowPlacement::kMaximized;
    expectedMain.visible = false;
    EXPECT_TRUE(s.mainWin == expectedMain);
    EXPECT_EQ(s.configModeChr, '#');
    // The line break after the opening parenthesis is dropped, but the blanks after it stay.
    EXPECT_STREQ(s.logFName.c_str(), "  server.log");
    EXPECT_EQ(s.portListWidths.count(), 2);
    s.fillEmptyColumnWidths();
    EXPECT_EQ(s.portListWidths.count(), 2);  // only empty lists are filled
    // connListWidths is missing from the file, so it is empty and gets filled to 5.
    EXPECT_EQ(s.connListWidths.count(), 5);
}

}  // namespace
}  // namespace corvane
