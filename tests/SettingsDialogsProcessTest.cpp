// The settings dialogs in the running server, driven as the operator drives
// them: a menu command opens the dialog, the test fills its controls and
// presses OK, Cancel or Help, and then looks at what the server did:
// Corvd.cfg, the ports it listens on, its log, the help page it opened.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane::testing;

namespace {

constexpr int kLogFileCommand = 1003;
constexpr int kExitCommand = 1004;
constexpr int kAddPortCommand = 1007;
constexpr int kPolicyCommand = 1013;
constexpr int kAddAccountCommand = 1014;
constexpr int kAboutCommand = 1022;
constexpr int kHelpButton = 9;
constexpr const char* kBoxTitle = "Corvane 2.061";
constexpr const char* kViewerVariable = "CORVANE_HELP_VIEWER";
constexpr const char* kAddPortTitle = "聴取ポートの追加";
constexpr const char* kAddAccountTitle = "アカウントの追加";
constexpr const char* kPolicyTitle = "保護の方針";
constexpr const char* kLogTitle = "ログ ファイルの設定";

bool contains(const std::string& text, const std::string& wanted) { return text.find(wanted) != std::string::npos; }

class SettingsDialogsProcessTest : public ProgramTest {
protected:
    void SetUp() override
    {
        folder.writeConfig("(com=(logFName=(Corvd.log) logF=(1)))");
        server = &startProgram("Corvd.exe");
        frame = findTopLevelWindow(serverWindowClass, server->pid());
        ASSERT_NE(frame, nullptr);
    }

    // Opens the dialog of a menu command and returns it.
    HWND open(int command, const std::string& title)
    {
        PostMessageA(frame, WM_COMMAND, command, 0);
        return findDialog(server->pid(), title);
    }

    // Presses a button and waits for the dialog to go.
    static bool close(HWND dialog, int button)
    {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return waitUntil([dialog] { return !IsWindow(dialog); });
    }

    // OK on a dialog whose values are wrong: returns the message the server
    // shows (answering it) and, in `again`, the dialog that comes back.
    std::string refused(HWND dialog, const std::string& title, HWND& again)
    {
        again = nullptr;
        if (!close(dialog, IDOK)) return "(the dialog stayed)";
        HWND box = findDialog(server->pid(), kBoxTitle);
        if (!box) return "(no message box)";
        std::string text = messageBoxText(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        waitUntil([box] { return !IsWindow(box); });
        again = findDialog(server->pid(), title);
        return text;
    }

    static void setText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }
    static void click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
    static bool checked(HWND dialog, int id)
    {
        return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    std::string config() { return folder.readFile("Corvd.cfg"); }
    std::string log() { return folder.readFile("Corvd.log"); }

    // Ends the server (it saves Corvd.cfg on the way out).
    void exitServer()
    {
        PostMessageA(frame, WM_COMMAND, kExitCommand, 0);
        EXPECT_EQ(server->waitExit(), std::optional<DWORD>(0));
    }

    ChildProcess* server = nullptr;
    HWND frame = nullptr;
};

// A wrong number is named and the dialog comes back as it was filled; the
// corrected port is listening at once, with its log line, and is in the
// file, with the defaults set in the communication-method dialog opened
// from the port's own dialog and the two extra port keys.
TEST_F(SettingsDialogsProcessTest, AddingAPortRefusesABadNumberThenOpensThePortAndSavesIt)
{
    int portNo = freeTcpPort();
    ASSERT_NE(portNo, 0);
    HWND dialog = open(kAddPortCommand, kAddPortTitle);
    ASSERT_NE(dialog, nullptr);
    setText(dialog, 3001, std::to_string(portNo) + "x");
    click(dialog, 4002);
    click(dialog, 3503);
    HWND again = nullptr;
    EXPECT_EQ(refused(dialog, kAddPortTitle, again), "ポート番号が不正です");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(controlText(again, 3001), std::to_string(portNo) + "x");
    EXPECT_TRUE(checked(again, 4002)) << "the kind chosen stays chosen";
    EXPECT_TRUE(checked(again, 3503));
    EXPECT_FALSE(checked(again, 3504));

    setText(again, 3001, "  " + std::to_string(portNo));
    // The port's defaults, for the kind just chosen: terminal.
    PostMessageA(again, WM_COMMAND, MAKEWPARAM(3600, BN_CLICKED), 0);
    HWND method = findDialog(server->pid(), "通信方法 (ターミナル) - ポートの既定値");
    ASSERT_NE(method, nullptr);
    click(method, 3001);  // echo off
    ASSERT_TRUE(close(method, IDOK));
    ASSERT_TRUE(close(again, IDOK));

    EXPECT_TRUE(waitForPort(portNo));
    EXPECT_TRUE(waitUntil([&] { return contains(log(), "聴取ポート " + std::to_string(portNo) + " 番を開きました"); }));
    // The probe's connection has ended, so the exit below asks nothing.
    EXPECT_TRUE(waitUntil(
        [&] { return contains(log(), "127.0.0.1 がポート " + std::to_string(portNo) + " から切断しました"); }));
    std::string saved = config();
    size_t at = saved.find("portNo=(" + std::to_string(portNo) + ")");
    ASSERT_NE(at, std::string::npos) << saved;
    std::string port = saved.substr(at);
    EXPECT_TRUE(contains(port, "portType=(2)"));
    EXPECT_TRUE(contains(port, "echoF=(0)"));
    EXPECT_TRUE(contains(port, "offerEchoF=(1)"));
    EXPECT_TRUE(contains(port, "clientCharset=(0)"));
    exitServer();
}

TEST_F(SettingsDialogsProcessTest, CancelAddsNoPort)
{
    int portNo = freeTcpPort();
    std::string before = config();
    HWND dialog = open(kAddPortCommand, kAddPortTitle);
    ASSERT_NE(dialog, nullptr);
    setText(dialog, 3001, std::to_string(portNo));
    ASSERT_TRUE(close(dialog, IDCANCEL));
    // The about box opens only once the port command has ended.
    HWND about = open(kAboutCommand, "バージョン情報");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(controlText(about, 3001), "Corvane 2.061");
    ASSERT_TRUE(close(about, IDOK));
    EXPECT_EQ(config(), before);
    TcpClient client;
    EXPECT_FALSE(client.connect(portNo, Deadline(std::chrono::milliseconds(500))));
    exitServer();
}

// Different passwords, then a name already taken: each is named and the
// dialog comes back with what was typed. The new account is in the file at
// once, its password stored as a digest.
TEST_F(SettingsDialogsProcessTest, AddingAnAccountChecksPasswordsAndNamesAndSavesIt)
{
    HWND dialog = open(kAddAccountCommand, kAddAccountTitle);
    ASSERT_NE(dialog, nullptr);
    setText(dialog, 3001, "taro");
    setText(dialog, 3002, "secret");
    setText(dialog, 3003, "secreT");
    setText(dialog, 3004, "C:\\home\\taro");
    HWND again = nullptr;
    EXPECT_EQ(refused(dialog, kAddAccountTitle, again), "２つのパスワード入力が一致しません");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(controlText(again, 3001), "taro");
    EXPECT_EQ(controlText(again, 3004), "C:\\home\\taro");
    setText(again, 3003, "secret");
    ASSERT_TRUE(close(again, IDOK));
    ASSERT_TRUE(waitUntil([&] { return contains(config(), "name=(taro)"); })) << config();
    EXPECT_FALSE(contains(config(), "secret")) << "the password is kept as a digest";

    dialog = open(kAddAccountCommand, kAddAccountTitle);
    ASSERT_NE(dialog, nullptr);
    setText(dialog, 3001, "taro");
    EXPECT_EQ(refused(dialog, kAddAccountTitle, again), "アカウント taro はすでに登録されています");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(controlText(again, 3001), "taro");
    ASSERT_TRUE(close(again, IDCANCEL));

    // An empty name closes the dialog with nothing added.
    std::string before = config();
    dialog = open(kAddAccountCommand, kAddAccountTitle);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(close(dialog, IDOK));
    exitServer();
    std::string after = config();
    EXPECT_EQ(after.find("name=(taro)"), after.rfind("name=(taro)")) << "one account of that name";
    EXPECT_FALSE(contains(after, "name=()"));
}

// The mask must be eight hexadecimal digits; the zones are written when it
// is (the policy reaches the file when the server ends).
TEST_F(SettingsDialogsProcessTest, PolicyRefusesABadMaskAndTakesTheZones)
{
    HWND dialog = open(kPolicyCommand, kPolicyTitle);
    ASSERT_NE(dialog, nullptr);
    for (const char* bad : {"FFFFFF0", "FFFFFF0G"}) {
        setText(dialog, 3100, bad);
        click(dialog, 3022);
        HWND again = nullptr;
        EXPECT_EQ(refused(dialog, kPolicyTitle, again), "IP アドレスが不正です") << bad;
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(controlText(again, 3100), bad);
        EXPECT_TRUE(checked(again, 3022));
        dialog = again;
    }
    setText(dialog, 3100, "FFFF0000");
    click(dialog, 3011);
    ASSERT_TRUE(close(dialog, IDOK));
    exitServer();
    std::string saved = config();
    EXPECT_TRUE(contains(saved, "subnetMask=(FFFF0000)")) << saved;
    EXPECT_TRUE(contains(saved, "policyIntra=(1)")) << saved;
    EXPECT_TRUE(contains(saved, "policyInter=(0)")) << saved;
}

// A new log file name takes effect at once: the next event line goes there.
TEST_F(SettingsDialogsProcessTest, TheLogFileFollowsTheDialogAtOnce)
{
    HWND dialog = open(kLogFileCommand, kLogTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(controlText(dialog, 3010), "Corvd.log");
    setText(dialog, 3010, "other.log");
    ASSERT_TRUE(close(dialog, IDOK));
    EXPECT_TRUE(waitUntil([&] { return contains(config(), "logFName=(other.log)"); })) << config();

    int portNo = freeTcpPort();
    dialog = open(kAddPortCommand, kAddPortTitle);
    ASSERT_NE(dialog, nullptr);
    setText(dialog, 3001, std::to_string(portNo));
    ASSERT_TRUE(close(dialog, IDOK));
    std::string opened = "聴取ポート " + std::to_string(portNo) + " 番を開きました";
    EXPECT_TRUE(waitUntil([&] { return contains(folder.readFile("other.log"), opened); }));
    EXPECT_FALSE(contains(log(), opened));

    // Logging off: nothing more is written anywhere.
    dialog = open(kLogFileCommand, kLogTitle);
    ASSERT_NE(dialog, nullptr);
    click(dialog, 3000);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 3010))) << "the name goes with the log";
    ASSERT_TRUE(close(dialog, IDOK));
    EXPECT_TRUE(waitUntil([&] { return contains(config(), "logF=(0)"); }));
    std::string before = folder.readFile("other.log");
    exitServer();
    EXPECT_EQ(folder.readFile("other.log"), before);
}

class SettingsDialogsHelpTest : public SettingsDialogsProcessTest {
protected:
    void SetUp() override
    {
        CreateDirectoryA(folder.file("help").c_str(), nullptr);
        for (const char* page : {"1001", "1002", "1003", "1004", "1005", "1100", "1101"}) {
            std::string name = std::string("help\\") + page + ".html";
            folder.writeFile(name, readFileBytes(builtProgram(name)));
        }
        folder.writeFile("viewer.cmd", "@echo %~1>>\"" + folder.file("opened.txt") + "\"\r\n");
        SetEnvironmentVariableA(kViewerVariable, folder.file("viewer.cmd").c_str());
        SettingsDialogsProcessTest::SetUp();
    }
    void TearDown() override { SetEnvironmentVariableA(kViewerVariable, nullptr); }

    std::string lastOpened()
    {
        std::string text = folder.readFile("opened.txt");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        size_t start = text.find_last_of('\n');
        return start == std::string::npos ? text : text.substr(start + 1);
    }
    int openedCount()
    {
        std::string text = folder.readFile("opened.txt");
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }
};

// Each dialog's Help button opens the page of its own context number,
// including the three communication-method dialogs reached from the port
// dialog with each kind chosen.
TEST_F(SettingsDialogsHelpTest, HelpButtonsOpenTheirDialogsPages)
{
    struct Case {
        int command;
        const char* title;
        int kind;  // for the communication method: the port dialog's radio
        const char* methodTitle;
        const char* page;
    } cases[] = {
        {kAddPortCommand, kAddPortTitle, 0, nullptr, "1001"},
        {kAddPortCommand, kAddPortTitle, 4000, "通信方法 (シェル プログラム) - ポートの既定値", "1002"},
        {kAddPortCommand, kAddPortTitle, 4001, "通信方法 (COM ポート) - ポートの既定値", "1100"},
        {kAddPortCommand, kAddPortTitle, 4002, "通信方法 (ターミナル) - ポートの既定値", "1101"},
        {kPolicyCommand, kPolicyTitle, 0, nullptr, "1003"},
        {kAddAccountCommand, kAddAccountTitle, 0, nullptr, "1004"},
        {kLogFileCommand, kLogTitle, 0, nullptr, "1005"},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        HWND dialog = open(c.command, c.title);
        ASSERT_NE(dialog, nullptr);
        HWND helped = dialog;
        if (c.kind) {
            click(dialog, c.kind);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(3600, BN_CLICKED), 0);
            helped = findDialog(server->pid(), c.methodTitle);
            ASSERT_NE(helped, nullptr);
        }
        PostMessageA(helped, WM_COMMAND, MAKEWPARAM(kHelpButton, BN_CLICKED), 0);
        ++expected;
        ASSERT_TRUE(waitUntil([&] { return openedCount() == expected; }));
        EXPECT_EQ(lastOpened(), folder.file(std::string("help\\") + c.page + ".html"));
        if (helped != dialog) {
            ASSERT_TRUE(close(helped, IDCANCEL));
        }
        ASSERT_TRUE(close(dialog, IDCANCEL));
    }
    exitServer();
}

}  // namespace
