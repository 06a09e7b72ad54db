/*
 * Tests the settings dialogs by driving them as a user would: the port and subnet-mask parsers are
 * checked against tables of text, and each dialog runs modally on the test thread while a second
 * thread finds its window by title, types into its controls, presses buttons and answers message
 * boxes. A refused entry always shows a message box and then reopens the dialog as a new window.
 * Each test therefore waits for a window handle different from the last before going on. Results
 * are read back from the records or settings the dialog wrote.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "foundation/reporting/Desktop.h"
#include "gui/dialogs/SettingsDialogs.h"
#include "gui/dialogs/SettingsValidation.h"
#include "gui/tests/DialogDriver.h"
#include "server/config/PasswordDigest.h"
#include "server/config/ServerConfig.h"
#include "tests/support/TestFolder.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Set as the application title in SetUp, so the dialogs' message boxes carry it and
// answerMessageBox can find them by this caption.
constexpr const char* kBoxCaption = "CorvaneDialogTest";

// Leading blanks and a plus sign are accepted, but trailing blanks, letters and values too large
// for an int are not. An empty field counts as valid and gives 0.
TEST(SettingsValidation, PortNumbers)
{
    struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {{"23", true, 23},  {"  23", true, 23}, {"", true, 0},     {"+80", true, 80},
                 {"23x", false, 0}, {"x", false, 0},    {"23 ", false, 0}, {"99999999999", false, 0}};
    for (const auto& c : cases) {
        // Starts at -1 so that a valid case which left the value unwritten is caught by the
        // comparison.
        int value = -1;
        EXPECT_EQ(parsePortNumber(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// A mask must be exactly eight hex digits, in either case: seven or nine digits, a non-hex letter
// or an empty field are all refused.
TEST(SettingsValidation, SubnetMasks)
{
    struct {
        const char* text;
        bool valid;
        uint32_t value;
    } cases[] = {{"FFFFFF00", true, 0xFFFFFF00}, {"ffff0000", true, 0xFFFF0000}, {"FFFFFF0", false, 0},
                 {"FFFFFF0G", false, 0},         {"FFFFFF000", false, 0},        {"", false, 0}};
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(parseSubnetMask(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

class SettingsDialogs : public ::testing::Test {
protected:
    // Runs before each dialog test, so every message box carries kBoxCaption.
    void SetUp() override { setApplicationTitle(kBoxCaption); }

    // Runs `dialog` on this thread while `user` acts on another.
    template <typename Dialog> bool runWith(Dialog dialog, const std::function<void()>& user)
    {
        // The user thread starts first and waits for the window itself; the dialog call then
        // blocks in its modal loop here until the user's last button press closes it.
        std::thread player(user);
        bool result = dialog();
        // Joined only after the dialog returns, so everything the user lambda captured by
        // reference is complete before the test reads it.
        player.join();
        return result;
    }
};

TEST_F(SettingsDialogs, ABadPortNumberIsNamedAndTheDialogComesBackAsEntered)
{
    PortRecord record;
    std::string message, reopened;
    bool ok = runWith([&] { return runListenPortDialog(nullptr, record, true); },
                      [&] {
                          // The add variant of the dialog, chosen by passing true to
                          // runListenPortDialog.
                          HWND first = waitForWindow("聴取ポートの追加");
                          ASSERT_TRUE(first);
                          SetDlgItemTextA(first, 3001, "23x");
                          SetDlgItemTextA(first, 3002, "tool.exe");
                          press(first, IDOK);
                          message = answerMessageBox(kBoxCaption);
                          HWND second = nullptr;
                          // The refused dialog closes and comes back as a new window, so this
                          // waits for a handle that differs from the first.
                          becomes([&] { return (second = waitForWindow("聴取ポートの追加")) != first && second; });
                          reopened = controlText(second, 3001) + "|" + controlText(second, 3002);
                          // The leading blanks are accepted by parsePortNumber, so this entry is
                          // stored as 2323.
                          SetDlgItemTextA(second, 3001, "  2323");
                          press(second, IDOK);
                      });
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, "ポート番号が不正です");
    EXPECT_EQ(reopened, "23x|tool.exe");
    EXPECT_EQ(record.portNo, 2323);
    EXPECT_STREQ(record.shellPgm.c_str(), "tool.exe");
}

TEST_F(SettingsDialogs, ThePortTypeDecidesWhichFieldsAreOpen)
{
    PortRecord record;
    bool shellFieldsAtStart = false, comFieldsAtStart = true, comOpen = false, shellClosed = false,
         commandsClosed = false;
    // Passing false opens the edit variant. A default PortRecord starts with the shell-program
    // fields open and the COM fields closed.
    bool ok = runWith([&] { return runListenPortDialog(nullptr, record, false); },
                      [&] {
                          HWND dialog = waitForWindow("聴取ポートの編集");
                          ASSERT_TRUE(dialog);
                          auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; };
                          shellFieldsAtStart = enabled(3002) && enabled(3003) && enabled(3200) && enabled(3201);
                          comFieldsAtStart = enabled(3300) || enabled(3601);
                          // After this click the COM fields 3300 and 3601 open, the shell fields
                          // close and 3004 stays open. becomes waits because the dialog updates
                          // the controls on its own thread.
                          click(dialog, 4001);
                          comOpen = becomes([&] { return enabled(3300) && enabled(3601); });
                          shellClosed = !enabled(3002) && !enabled(3201) && enabled(3004);
                          // Choosing 4002 closes 3004 as well. Because it is the type selected
                          // when OK is pressed, the record is expected to hold portType 2.
                          click(dialog, 4002);
                          commandsClosed = becomes([&] { return !enabled(3004); });
                          SetDlgItemTextA(dialog, 3300, "COM7");
                          press(dialog, IDOK);
                      });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(shellFieldsAtStart);
    EXPECT_FALSE(comFieldsAtStart);
    EXPECT_TRUE(comOpen);
    EXPECT_TRUE(shellClosed);
    EXPECT_TRUE(commandsClosed);
    EXPECT_EQ(record.portType, 2);
    EXPECT_STREQ(record.dcb.portName.c_str(), "COM7");
}

TEST_F(SettingsDialogs, AccountsRefuseDifferentPasswordsAndTakenNamesAndKeepTheStoredPassword)
{
    TestFolder folder;
    // A config file in a test folder gives the account dialog a real ServerConfig to check names
    // against.
    ServerConfig config(folder.file("Corvd.cfg").c_str());
    Settings& settings = config.settings();
    auto* taro = new AccountRecord;
    taro->name.assign("taro");
    taro->password.assign("secret");
    // The password is digested in place before it is copied, so storedDigest holds the digest and
    // not "secret".
    passwordDigest(taro->password);
    LString storedDigest = taro->password;
    settings.accounts.append(taro);

    std::string differ, taken;
    bool added = runWith([&] { return runAccountDialog(nullptr, config, nullptr); },
                         [&] {
                             HWND dialog = waitForWindow("アカウントの追加");
                             ASSERT_TRUE(dialog);
                             // The passwords "a" and "b" differ while the name is already taken.
                             // The mismatch is reported first, so the password check comes before
                             // the name check.
                             SetDlgItemTextA(dialog, 3001, "taro");
                             SetDlgItemTextA(dialog, 3002, "a");
                             SetDlgItemTextA(dialog, 3003, "b");
                             press(dialog, IDOK);
                             differ = answerMessageBox(kBoxCaption);
                             HWND again = nullptr;
                             becomes([&] { return (again = waitForWindow("アカウントの追加")) && again != dialog; });
                             // With the second password corrected, the same taken name now draws
                             // the second message.
                             SetDlgItemTextA(again, 3003, "a");
                             press(again, IDOK);
                             taken = answerMessageBox(kBoxCaption);
                             HWND third = nullptr;
                             becomes([&] { return (third = waitForWindow("アカウントの追加")) && third != again; });
                             SetDlgItemTextA(third, 3001, "hanako");
                             press(third, IDOK);
                         });
    EXPECT_TRUE(added);
    EXPECT_EQ(differ, "２つのパスワード入力が一致しません");
    EXPECT_EQ(taken, "アカウント taro はすでに登録されています");
    // The refused attempts add nothing: only the third try, under the new name, is appended after
    // taro at index 1.
    ASSERT_EQ(settings.accountCount(), 2);
    EXPECT_STREQ(settings.accountAt(1)->name.c_str(), "hanako");

    std::string shownPassword;
    // A non-null account opens the edit variant for that record.
    runWith([&] { return runAccountDialog(nullptr, config, taro); },
            [&] {
                HWND dialog = waitForWindow("アカウントの編集");
                ASSERT_TRUE(dialog);
                // The field shows a fixed placeholder text rather than the password or its digest.
                // Leaving it untouched must keep storedDigest unchanged.
                shownPassword = controlText(dialog, 3002);
                SetDlgItemTextA(dialog, 3004, "C:\\home\\taro");
                press(dialog, IDOK);
            });
    EXPECT_EQ(shownPassword, "$$rzec$$");
    EXPECT_TRUE(taro->password == storedDigest) << "an untouched password field keeps the password";
    EXPECT_STREQ(taro->homeDir.c_str(), "C:\\home\\taro");
}

TEST_F(SettingsDialogs, ABadSubnetMaskIsRefusedThenTheZonesAreWritten)
{
    Settings settings;
    std::string message;
    bool ok = runWith([&] { return runPolicyDialog(nullptr, settings, WindowsPlatform()); },
                      [&] {
                          HWND dialog = waitForWindow("保護の方針");
                          ASSERT_TRUE(dialog);
                          // Seven hex digits: parseSubnetMask refuses this, and the dialog reopens
                          // after its message box.
                          SetDlgItemTextA(dialog, 3100, "FFFFFF0");
                          click(dialog, 3002);
                          press(dialog, IDOK);
                          message = answerMessageBox(kBoxCaption);
                          HWND again = nullptr;
                          becomes([&] { return (again = waitForWindow("保護の方針")) && again != dialog; });
                          SetDlgItemTextA(again, 3100, "FFFF0000");
                          // Only the second attempt reaches the settings: mask 0xFFFF0000,
                          // policyLocal 0 and policyInter 2 are expected after clicking 3020
                          // there.
                          click(again, 3020);
                          press(again, IDOK);
                      });
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, "IP アドレスが不正です");
    EXPECT_EQ(settings.subnetMask, 0xFFFF0000u);
    EXPECT_EQ(settings.policyLocal, 0);
    EXPECT_EQ(settings.policyInter, 2);
}

TEST_F(SettingsDialogs, CommunicationMethodOfATerminalPortFollowsItsSameAsDefaultBoxes)
{
    PortRecord record;
    // A terminal port (type 2) with copyDefault1 set opens with the first group of fields 3101 to
    // 3103 closed, while 3201 stays open.
    record.portType = 2;
    record.copyDefault1 = 1;
    bool firstClosed = false, firstOpened = false;
    // True selects the port-default form of the dialog, as its title shows.
    bool ok = runWith([&] { return runCommMethodDialog(nullptr, record, true); },
                      [&] {
                          HWND dialog = waitForWindow("通信方法 (ターミナル) - ポートの既定値");
                          ASSERT_TRUE(dialog);
                          auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; };
                          firstClosed = !enabled(3101) && !enabled(3102) && !enabled(3103) && enabled(3201);
                          // Clearing the 3100 box opens 3101 to 3103. Checking 3101 then sets
                          // echoF1, and copyDefault1 is stored as 0.
                          click(dialog, 3100);
                          firstOpened = becomes([&] { return enabled(3101) && enabled(3103); });
                          click(dialog, 3101);
                          press(dialog, IDOK);
                      });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(firstClosed);
    EXPECT_TRUE(firstOpened);
    EXPECT_EQ(record.copyDefault1, 0);
    EXPECT_EQ(record.echoF1, 1);
}

TEST_F(SettingsDialogs, ShellMethodWritesItsCodesAndDecodesThem)
{
    PortRecord record;
    bool ok = runWith([&] { return runCommMethodDialog(nullptr, record, false); },
                      [&] {
                          HWND dialog = waitForWindow("通信方法 (シェル プログラム)");
                          ASSERT_TRUE(dialog);
                          // The field takes an escape written as text. The record keeps that text
                          // in ctrlBreakCode and the decoded single byte in ctrlBreakKey.
                          SetDlgItemTextA(dialog, 3002, "\\x1b");
                          press(dialog, IDOK);
                      });
    EXPECT_TRUE(ok);
    EXPECT_STREQ(record.ctrlBreakCode.c_str(), "\\x1b");
    EXPECT_STREQ(record.ctrlBreakKey.c_str(), "\x1b");
}

}  // namespace
