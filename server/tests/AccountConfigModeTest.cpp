/*
 * Tests the account configuration commands one line at a time through applyAccountCommand, then
 * the interactive accountConfigMode against a ScriptedPeer that plays the client's packets and
 * records everything written to it in `written`. The command tests check replies, edits to the
 * AccountRecord, the line ends of initial commands and their 4096-byte bound. The mode tests check
 * the banner, echo with backspaces, accountsChanged calls, the restored time-out, a lost client,
 * an endless line and an account deleted mid-line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "server/tests/ScriptedPeer.h"
#include "server/sessions/AccountConfigMode.h"
#include "server/config/PasswordDigest.h"
#include "server/telnet/LineInput.h"

using namespace corvane;
using corvane::testing::ScriptedPeer;

namespace {

// Expected byte for byte, so any change to the mode's help text must be made here too.
constexpr const char* kHelp =
    "pwd <password>   change password\r\n"
    "dir <home-dir>   change home directory\r\n"
    "cmd <command>    add a initial command\r\n"
    "clrcmd           clear all initial commands\r\n"
    "?                display current value\r\n"
    "help             help\r\n"
    "end              return to normal mode\r\n";

// Created with new and appended to settings.accounts; the reference returned is the record the
// tests then read and check.
AccountRecord& addAccount(Settings& settings, const char* name)
{
    auto* account = new AccountRecord;
    account->name = name;
    settings.accounts.append(account);
    return *account;
}

// A client during whose first line something else happens.
class DeletingPeer : public ScriptedPeer {
public:
    // Runs `meanwhile` just before the first read only, then drops it, so every later read is a
    // plain scripted one.
    DeletingPeer(std::vector<std::string> packets, std::function<void()> meanwhile)
        : ScriptedPeer(std::move(packets)), meanwhile_(std::move(meanwhile))
    {
    }
    int read(LString& destination, int maximum = -1) override
    {
        if (meanwhile_) {
            meanwhile_();
            meanwhile_ = nullptr;
        }
        return ScriptedPeer::read(destination, maximum);
    }

private:
    std::function<void()> meanwhile_;
};

// The context carries the account's id rather than the record itself, which is what lets a
// deletion during the dialogue be noticed.
AccountConfigContext contextFor(LStream& client, Settings& settings, const AccountRecord& account)
{
    AccountConfigContext context;
    context.client = &client;
    context.accounts = &settings;
    context.accountId = account.id.value();
    return context;
}

// passwordDigest works in place on a copy, giving the form a stored password is compared against.
LString digestOf(const char* text)
{
    LString d(text);
    passwordDigest(d);
    return d;
}

}  // namespace

TEST(AccountCommands, RepliesAndChanges)
{
    // The cases run in order on one record, so each sees the edits before it: the second "?" shows
    // no commands after clrcmd, and the checks after the loop see the last pwd and the cleared
    // initCmd.
    struct Case {
        const char* line;
        const char* reply;
    } cases[] = {
        {"help", kHelp},
        {"help ", "illegal command.\r\n"},  // trailing blanks are not trimmed
        {"dir  C:\\home  ", "changed home directory to 'C:\\home  '.\r\n"},
        {"cmd", "illegal command.\r\n"},
        {"cmd a", "add command 'a'.\r\n"},
        {"cmd \tb", "add command 'b'.\r\n"},
        {"?", "home directory: C:\\home  \r\ninitial commands: a, b\r\n"},
        {"clrcmd", ""},
        {"?", "home directory: C:\\home  \r\ninitial commands: \r\n"},
        {"", ""},
        {"end", ""},
        {"Help", "illegal command.\r\n"},
        {"pwdx", "illegal command.\r\n"},
        {"pwd secret", "changed password.\r\n"},
    };
    AccountRecord account;
    account.name = "kim";
    for (const Case& c : cases) {
        LString reply = applyAccountCommand(account, LString(c.line));
        EXPECT_STREQ(reply.c_str(), c.reply) << "line: " << c.line;
    }
    EXPECT_STREQ(account.password.c_str(), digestOf("secret").c_str());
    EXPECT_STREQ(account.initCmd.c_str(), "");
}

TEST(AccountCommands, BarePwdClearsThePassword)
{
    AccountRecord account;
    account.password = digestOf("old");
    applyAccountCommand(account, LString("pwd"));
    EXPECT_STREQ(account.password.c_str(), "");
}

TEST(AccountCommands, CommandsAlwaysEndInLineBreaks)
{
    AccountRecord account;
    // A stored value without CR LF gets one before the next command is appended.
    account.initCmd = "cd \\";  // hand-edited, without its line end
    applyAccountCommand(account, LString("cmd dir"));
    applyAccountCommand(account, LString("cmd    "));  // only blanks: an empty line
    EXPECT_STREQ(account.initCmd.c_str(), "cd \\\r\ndir\r\n\r\n");
    // A bare CR, a bare LF and CR LF each end a command when "?" lists them.
    account.initCmd = "a\rb\nc\r\n";
    EXPECT_STREQ(applyAccountCommand(account, LString("?")).c_str(),
                 "home directory: \r\ninitial commands: a, b, c\r\n");
}

// "cmd" adds commands only up to a bound; beyond it the account stays as
// it was and the client is told why. "?" shows all of it.
TEST(AccountCommands, InitialCommandsStopAtTheirLimit)
{
    AccountRecord account;
    LString command("cmd echo ");
    // Worked numbers: the stored command is "echo " plus 93 x, 98 bytes, then CR LF makes 100;
    // forty of them fill 4000 bytes, and a forty-first would reach 4100, past 4096.
    command.appendChars('x', 93);  // 100 bytes a line, line end included
    int added = 0;
    LString reply;
    for (int i = 0; i < 100; ++i) {
        reply = applyAccountCommand(account, command);
        if (!reply.startsWith("add command")) break;
        ++added;
    }
    // The length check below: 16 for "home directory: ", 18 for "initial commands: ", 98 per
    // command, 2 per ", " separator, and 2 for each CR LF.
    EXPECT_EQ(added, 40);
    EXPECT_STREQ(reply.c_str(), "too many initial commands (at most 4096 bytes).\r\n");
    EXPECT_EQ(account.initCmd.length(), 4000);
    LString values = applyAccountCommand(account, LString("?"));
    EXPECT_TRUE(values.endsWith("x\r\n")) << values.c_str();
    // The labels, forty commands of 98 bytes joined by ", ", the line ends.
    EXPECT_EQ(values.length(), 16 + 2 + 18 + 40 * 98 + 39 * 2 + 2);
}

TEST(AccountConfigMode, WithoutAnAccountSaysSoAndReturns)
{
    ScriptedPeer client({"anything\r\n"});
    AccountConfigContext context;
    context.client = &client;
    accountConfigMode(context);
    EXPECT_EQ(client.written, "no account\r\n");
    // The mode returns before reading anything, so the single scripted packet is still there.
    EXPECT_EQ(client.unread().size(), 1u);
}

TEST(AccountConfigMode, DialogueEchoesEditsAndEndsWithEnd)
{
    // "dxir" with a backspace (0x08) after the x, then end; "later" stays
    // for the shell.
    ScriptedPeer client({"dx\bir D:\\w\r\n", "end\r\n", "later"}, 5000);
    Settings settings;
    AccountRecord& account = addAccount(settings, "kim");
    int refills = 0;
    // A lambda without captures cannot hold `refills`, so it reaches the counter through this
    // static pointer.
    static int* refillCounter = nullptr;
    refillCounter = &refills;
    AccountConfigContext context = contextFor(client, settings, account);
    context.backspaces = "\b";
    context.accountsChanged = [] { ++*refillCounter; };
    accountConfigMode(context);

    // The echo repeats the raw bytes, backspace included, while the command applied is "dir D:\w";
    // "later" is never read.
    std::string expected = std::string("Configuration mode for account 'kim'\r\n\r\n") + kHelp + "\r\n> " +
                           "dx\bir D:\\w" + "\r\n" + "changed home directory to 'D:\\w'.\r\n" + "\r\n> " + "end" +
                           "\r\n";
    EXPECT_EQ(client.written, expected);
    EXPECT_STREQ(account.homeDir.c_str(), "D:\\w");
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(client.getTimeout(), 5000);  // restored
}

TEST(AccountConfigMode, LostClientEndsTheMode)
{
    // The client goes away before a line end, so the partial line is never applied.
    ScriptedPeer client({"cmd ver"});  // no line end, then gone
    Settings settings;
    AccountRecord& account = addAccount(settings, "kim");
    AccountConfigContext context = contextFor(client, settings, account);
    accountConfigMode(context);
    EXPECT_STREQ(account.initCmd.c_str(), "");  // the unfinished line is not run
}

TEST(AccountConfigMode, ALineWithoutEndGrowsNoFurtherThanTheLimit)
{
    // A client that streams bytes without ever ending its line: what is
    // kept (and echoed) stops at the limit; the rest is read and dropped.
    std::string flood = "cmd " + std::string(50000, 'x');
    ScriptedPeer client({flood, "\r\n", "end\r\n"});
    Settings settings;
    AccountRecord& account = addAccount(settings, "kim");
    AccountConfigContext context = contextFor(client, settings, account);
    accountConfigMode(context);
    // The line is capped at kLineInputLimit bytes; taking off the 4 bytes of "cmd " and adding CR
    // LF gives what is stored.
    EXPECT_EQ(account.initCmd.length(), kLineInputLimit - 4 + 2) << "the capped line, then CR LF";
    EXPECT_LT(client.written.size(), 3u * kLineInputLimit + 1000u);
}

TEST(AccountConfigMode, AnAccountDeletedMeanwhileEndsTheMode)
{
    Settings settings;
    AccountRecord& account = addAccount(settings, "kim");
    // The operator deletes the account while the client types its line.
    DeletingPeer client({"dir C:\\\r\n", "?\r\n"}, [&settings] { settings.clearAccounts(); });
    AccountConfigContext context = contextFor(client, settings, account);
    accountConfigMode(context);
    EXPECT_NE(client.written.find("no account\r\n"), std::string::npos) << client.written;
    EXPECT_EQ(client.written.find("changed home directory"), std::string::npos) << client.written;
}
