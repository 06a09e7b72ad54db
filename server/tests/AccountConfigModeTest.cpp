#include <gtest/gtest.h>

#include "server/tests/ScriptedPeer.h"
#include "server/sessions/AccountConfigMode.h"
#include "server/config/PasswordDigest.h"

using namespace corvane;
using corvane::testing::ScriptedPeer;

namespace {

constexpr const char* kHelp =
    "pwd <password>   change password\r\n"
    "dir <home-dir>   change home directory\r\n"
    "cmd <command>    add a initial command\r\n"
    "clrcmd           clear all initial commands\r\n"
    "?                display current value\r\n"
    "help             help\r\n"
    "end              return to normal mode\r\n";

LString digestOf(const char* text)
{
    LString d(text);
    passwordDigest(d);
    return d;
}

}  // namespace

TEST(AccountCommands, RepliesAndChanges)
{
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
    account.initCmd = "cd \\";  // hand-edited, without its line end
    applyAccountCommand(account, LString("cmd dir"));
    applyAccountCommand(account, LString("cmd    "));  // only blanks: an empty line
    EXPECT_STREQ(account.initCmd.c_str(), "cd \\\r\ndir\r\n\r\n");
    account.initCmd = "a\rb\nc\r\n";
    EXPECT_STREQ(applyAccountCommand(account, LString("?")).c_str(),
                 "home directory: \r\ninitial commands: a, b, c\r\n");
}

TEST(AccountConfigMode, WithoutAnAccountSaysSoAndReturns)
{
    ScriptedPeer client({"anything\r\n"});
    AccountConfigContext context;
    context.client = &client;
    accountConfigMode(context);
    EXPECT_EQ(client.written, "no account\r\n");
    EXPECT_EQ(client.unread().size(), 1u);
}

TEST(AccountConfigMode, DialogueEchoesEditsAndEndsWithEnd)
{
    // "dxir" with a backspace (0x08) after the x, then end; "later" stays
    // for the shell.
    ScriptedPeer client({"dx\bir D:\\w\r\n", "end\r\n", "later"}, 5000);
    AccountRecord account;
    account.name = "kim";
    LCriticalSection session;
    session.enter();
    int refills = 0;
    static int* refillCounter = nullptr;
    refillCounter = &refills;
    AccountConfigContext context;
    context.client = &client;
    context.account = &account;
    context.backspaces = "\b";
    context.sessionLock = &session;
    context.accountsChanged = [] { ++*refillCounter; };
    accountConfigMode(context);
    session.leave();

    std::string expected = std::string("Configuration mode for account 'kim'\r\n\r\n") + kHelp +
                           "\r\n> " + "dx\bir D:\\w" + "\r\n" + "changed home directory to 'D:\\w'.\r\n" +
                           "\r\n> " + "end" + "\r\n";
    EXPECT_EQ(client.written, expected);
    EXPECT_STREQ(account.homeDir.c_str(), "D:\\w");
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(client.getTimeout(), 5000);  // restored
}

TEST(AccountConfigMode, LostClientEndsTheMode)
{
    ScriptedPeer client({"cmd ver"});  // no line end, then gone
    AccountRecord account;
    account.name = "kim";
    AccountConfigContext context;
    context.client = &client;
    context.account = &account;
    accountConfigMode(context);
    EXPECT_STREQ(account.initCmd.c_str(), "");  // the unfinished line is not run
}
