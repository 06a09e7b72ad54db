/*
 * Checks that copySettings and copyPortRecord make deep copies that write the same tree as their
 * source, that a port record rebuilds its decoded keys and first-byte table, that awkward bytes
 * survive a save and load, that the port list adds, finds and removes records, and that
 * passwordDigest gives fixed decimal output. Objects are compared by text: treeText writes each
 * one through the same transfer path the file uses, so two objects count as equal when their
 * written trees match. The changeEverything helpers move fields off their defaults, so a copy that
 * dropped a key would show up in that text.
 */
#include <gtest/gtest.h>

#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LStringStream.h"
#include "server/config/PasswordDigest.h"
#include "server/config/ServerConfig.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

// Every record compared in a test is built with this same platform value, because Settings and
// PortRecord take platform-dependent defaults from it.
constexpr WindowsPlatform kWindows10 = {false, 10};

// Writes the object in "w" mode through a buffered stream over a string stream that fills text.
// The flush before returning pushes the buffered tail into text; without it the result could stop
// short.
LString treeText(LObject& object)
{
    LString text;
    LStringStream memory(&text);
    LBufferedStream out(&memory);
    LTransferContext context(out, "w", ServerConfig::kIndentLimit);
    object.transfer(context);
    out.flush();
    return text;
}

// Bytes that the format must escape or pass raw inside a double-byte
// character: parentheses, "!", control bytes, a backquote, and ソ (trail
// byte 0x5C) and ダ (trail byte 0x60).
const char kAwkward[] = "a(b)c!d\x01\x1F\x7F`e ソ\x83\x60表\r\n";

// Sets fields away from their defaults: awkward bytes in a text field, one width in each of two
// column lists, and two accounts, one with a double-byte name.
void changeEverything(Settings& s)
{
    s.strCopyright = kAwkward;
    s.mainWin = LWindowPlacement(1, 2, 3, 4);
    s.mainWin.showState = LWindowPlacement::kInTray;
    s.logF = 0;
    s.logFName = "x.log";
    s.subnetMask = 0xFF000000;
    s.policyLocal = 0;
    s.portListWidths.append(1);
    s.acctListWidths.append(9);
    for (const char* name : {"one", "二"}) {
        AccountRecord* a = new AccountRecord;
        a->name = name;
        a->password = "secret";
        // The digest replaces the plain password in place, so the record holds the digest rather
        // than "secret".
        passwordDigest(a->password);
        a->initCmd = kAwkward;
        s.accounts.append(a);
    }
    s.configModeChr = 0x8341;  // ア
    s.ntSecurityF = 1;
}

// Moves port, serial-line, font and key fields off their defaults. bsCode is stored escaped, as a
// backslash and b, which the record decodes into bsKeys as a single 0x08 byte.
void changeEverything(PortRecord& r)
{
    r.portNo = 4000;
    r.portType = kPortTerminal;
    r.shellPgm = kAwkward;
    r.dcb.portName = "COM4";
    r.dcb.dcb.BaudRate = 115200;
    r.dcb.dcb.fOutX = 1;
    r.initCmd = kAwkward;
    r.fontStderr.typeFace = "Courier New";
    r.fontStderr.style = LFont::kBold | LFont::kItalic;
    r.fontStderr.color.setRgb(0x123456);
    r.modemHangupEscCode = '~';
    r.bsCode = "\\b";
    r.readLoopInterval = 50;
}

TEST(RecordCopy, SettingsCopyHasEveryKeyOfItsSource)
{
    Settings source(kWindows10);
    changeEverything(source);
    Settings target(kWindows10);
    copySettings(source, target);
    EXPECT_STREQ(treeText(target).c_str(), treeText(source).c_str());
    ASSERT_EQ(target.accountCount(), 2);
    // Different pointers show that the target holds AccountRecord objects of its own, not the
    // source's.
    EXPECT_NE(target.accountAt(0), source.accountAt(0));  // deep: records of its own
    EXPECT_STREQ(target.accountAt(1)->initCmd.c_str(), kAwkward);

    // A second copy into the same target replaces its lists.
    copySettings(source, target);
    // The counts stay at 2 accounts and 1 width instead of doubling, so copying into a filled
    // target replaces its lists rather than appending to them.
    EXPECT_EQ(target.accountCount(), 2);
    EXPECT_EQ(target.portListWidths.count(), 1);
    EXPECT_STREQ(treeText(target).c_str(), treeText(source).c_str());
}

TEST(RecordCopy, PortRecordCopyRecomputesDerivedValues)
{
    PortRecord source(kWindows10);
    changeEverything(source);
    // Changed without decodeKeys: the copy must decode for itself.
    source.ctrlCCode = "\\x05";
    source.nextLine = "";
    PortRecord target(kWindows10);
    // The source's decoded fields are stale, so the checks below look at the target's keys rather
    // than comparing the two.
    copyPortRecord(source, target);
    EXPECT_STREQ(treeText(target).c_str(), treeText(source).c_str());
    EXPECT_STREQ(target.ctrlCKey.c_str(), "\x05");
    EXPECT_STREQ(target.bsKeys.c_str(), "\b");
    EXPECT_TRUE(target.nextLineKey.empty());
    // 0x05 comes from the new Ctrl+C code, while 0x03 and 0x1B come from the default Ctrl+Break
    // code and escape sequences.
    EXPECT_TRUE(target.keyFirstByte[0x05]);
    EXPECT_TRUE(target.keyFirstByte[0x03]);
    EXPECT_TRUE(target.keyFirstByte[0x1B]);
    EXPECT_EQ(target.fontStderr.color.value(), 0x123456u);
    EXPECT_EQ(target.dcb.dcb.BaudRate, 115200u);
}

TEST(RecordCopy, FirstByteTableMarksOnlyTheSequences)
{
    PortRecord record(kWindows10);
    int marked = 0;
    // Counts the marked entries across the whole table.
    for (bool b : record.keyFirstByte) marked += b ? 1 : 0;
    // \x03 and ESC; the backspace bytes and the empty Ctrl+C code mark nothing.
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(record.keyFirstByte[0x03]);
    EXPECT_TRUE(record.keyFirstByte[0x1B]);
    EXPECT_FALSE(record.keyFirstByte[0x08]);
    EXPECT_FALSE(record.keyFirstByte[0x7F]);
    EXPECT_STREQ(record.ctrlBreakCode.c_str(), "\\x03");
    EXPECT_STREQ(record.ctrlBreakKey.c_str(), "\x03");
    EXPECT_STREQ(record.bsKeys.c_str(), "\x08\x7F");
    EXPECT_STREQ(record.duplLineKey.c_str(), "\x1BOR");

    record.ctrlBreakCode = "";
    record.ctrlCCode = "\\x04";
    // decodeKeys rebuilds the table from scratch, so 0x03 is cleared once its code is emptied
    // instead of staying marked.
    record.decodeKeys();
    EXPECT_FALSE(record.keyFirstByte[0x03]);
    EXPECT_TRUE(record.keyFirstByte[0x04]);
}

TEST(RecordCopy, AwkwardValuesSurviveTheFile)
{
    testing::TempFolder folder;
    LString name = folder / "Corvd.cfg";
    {
        ServerConfig config(name.c_str(), kWindows10);
        changeEverything(config.settings());
        PortRecord* record = new PortRecord(kWindows10);
        changeEverything(*record);
        config.appendPort(record);
        ASSERT_EQ(config.save(), LConfigFile::kSaved);
    }
    ServerConfig first(name.c_str(), kWindows10);
    ASSERT_EQ(first.load(), LConfigFile::kLoaded);
    ASSERT_EQ(first.portCount(), 1);
    EXPECT_STREQ(first.portAt(0)->initCmd.c_str(), kAwkward);
    EXPECT_STREQ(first.portAt(0)->shellPgm.c_str(), kAwkward);
    EXPECT_STREQ(first.settings().strCopyright.c_str(), kAwkward);
    EXPECT_EQ(first.settings().configModeChr, 0x8341);

    Settings expected(kWindows10);
    changeEverything(expected);
    EXPECT_STREQ(treeText(first.settings()).c_str(), treeText(expected).c_str());
    PortRecord expectedPort(kWindows10);
    changeEverything(expectedPort);
    EXPECT_STREQ(treeText(*first.portAt(0)).c_str(), treeText(expectedPort).c_str());
}

TEST(RecordCopy, ThePortListOwnsItsRecords)
{
    ServerConfig config("unused.cfg", kWindows10);
    // Returns true only when it adds a port, so the second call finds one and adds nothing.
    EXPECT_TRUE(config.addDefaultPortIfNone());
    EXPECT_FALSE(config.addDefaultPortIfNone());
    PortRecord* second = new PortRecord(kWindows10);
    config.appendPort(second);
    EXPECT_EQ(config.portCount(), 2);
    EXPECT_EQ(config.portAt(1), second);
    // An index past the end gives nullptr.
    EXPECT_EQ(config.portAt(2), nullptr);
    EXPECT_TRUE(config.removePort(second));
    // The same pointer removed a second time is no longer found, so the call returns false.
    EXPECT_FALSE(config.removePort(second));
    EXPECT_EQ(config.portCount(), 1);
}

TEST(PasswordDigest, MatchesKnownDigests)
{
    struct Case {
        const char* password;
        const char* digest;
    };
    // An empty password digests to an empty string.
    const Case cases[] = {{"", ""}, {"abc", "114110144615637114"}};
    for (const Case& c : cases) {
        LString text = c.password;
        passwordDigest(text);
        EXPECT_STREQ(text.c_str(), c.digest);
    }
    // Long passwords wrap in 32 bits and stay decimal digits only.
    LString longText;
    // A 200-byte run of 0xFF.
    longText.appendChars('\xFF', 200);
    passwordDigest(longText);
    for (int i = 0; i < longText.length(); ++i) EXPECT_TRUE(longText.c_str()[i] >= '0' && longText.c_str()[i] <= '9');
}

}  // namespace
}  // namespace corvane
