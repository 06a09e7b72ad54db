#include "server/sessions/AccountConfigMode.h"

#include <windows.h>

#include <functional>

#include "foundation/streams/LBufferedStream.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/reporting/ThreadMessages.h"
#include "server/telnet/LineInput.h"
#include "server/config/PasswordDigest.h"

namespace corvane {

namespace {

constexpr const char* kNoAccount = "no account\r\n";
constexpr const char* kBanner = "Configuration mode for account '%s'\r\n\r\n";
constexpr const char* kHelp =
    "pwd <password>   change password\r\n"
    "dir <home-dir>   change home directory\r\n"
    "cmd <command>    add a initial command\r\n"
    "clrcmd           clear all initial commands\r\n"
    "?                display current value\r\n"
    "help             help\r\n"
    "end              return to normal mode\r\n";
constexpr const char* kHomeDirectoryLabel = "home directory: ";
constexpr const char* kInitialCommandsLabel = "initial commands: ";
constexpr const char* kTooManyCommands = "too many initial commands (at most %d bytes).\r\n";
constexpr const char* kPasswordChanged = "changed password.\r\n";
constexpr const char* kDirectoryChanged = "changed home directory to '%s'.\r\n";
constexpr const char* kCommandAdded = "add command '%s'.\r\n";
constexpr const char* kIllegal = "illegal command.\r\n";
constexpr const char* kPrompt = "\r\n> ";
constexpr const char* kLineEnd = "\r\n";
// What an account's initial commands may hold, line ends included: far
// beyond what anybody types at a session's start, and small enough that
// the configuration file and the "?" reply stay small.
constexpr int kInitialCommandsLimit = 4096;

// What follows "pwd ", "dir " or "cmd ": the keyword and its blank go, then
// leading blanks and tabs; trailing blanks belong to the value.
LString argumentOf(const LString& line)
{
    LString argument(line.length() > 4 ? line.c_str() + 4 : "");
    argument.trimLeft(" \t");
    return argument;
}

bool isCommandWithArgument(const LString& line, const char* keyword)
{
    return line.startsWith(keyword) && line.charAt(3) == ' ';
}

// The initial commands on one line: every line end becomes ", ".
LString joinedCommands(const LString& commands)
{
    LString joined;
    for (int i = 0; i < commands.length(); ++i) {
        char c = commands.data()[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && commands.charAt(i + 1) == '\n') ++i;
            joined.append(", ");
        } else {
            joined.appendChar(c);
        }
    }
    if (joined.endsWith(", ")) joined.setLength(joined.length() - 2);
    return joined;
}

}  // namespace

LString applyAccountCommand(AccountRecord& account, const LString& line)
{
    LString reply;
    if (line == "help") {
        reply = kHelp;
    } else if (line == "?") {
        // Pieced together rather than formatted: a format has a length
        // limit, and the reply must not be cut inside a character.
        reply.append(kHomeDirectoryLabel);
        reply.append(account.homeDir);
        reply.append(kLineEnd);
        reply.append(kInitialCommandsLabel);
        reply.append(joinedCommands(account.initCmd));
        reply.append(kLineEnd);
    } else if (line == "pwd" || isCommandWithArgument(line, "pwd")) {
        LString digest = argumentOf(line);
        passwordDigest(digest);
        account.password = digest;
        reply = kPasswordChanged;
    } else if (line == "dir" || isCommandWithArgument(line, "dir")) {
        account.homeDir = argumentOf(line);
        reply.appendFormat(kDirectoryChanged, account.homeDir.c_str());
    } else if (isCommandWithArgument(line, "cmd")) {
        LString argument = argumentOf(line);
        int separator = !account.initCmd.empty() && !account.initCmd.endsWith(kLineEnd) ? 2 : 0;
        if (account.initCmd.length() + separator + argument.length() + 2 > kInitialCommandsLimit) {
            reply.appendFormat(kTooManyCommands, kInitialCommandsLimit);
            return reply;
        }
        if (separator) account.initCmd.append(kLineEnd);
        account.initCmd.append(argument);
        account.initCmd.append(kLineEnd);
        reply.appendFormat(kCommandAdded, argument.c_str());
    } else if (line == "clrcmd" || line == "end" || line.empty()) {
        if (line == "clrcmd") account.initCmd.clear();
    } else {
        reply = kIllegal;
    }
    return reply;
}

namespace {

bool withAccount(AccountConfigContext& context, const std::function<void(AccountRecord&)>& action)
{
    return context.accounts && context.accounts->withAccount(context.accountId, action);
}

}  // namespace

void accountConfigMode(AccountConfigContext& context)
{
    LStream* client = context.client;
    if (!client) return;
    LString name;
    if (!withAccount(context, [&](AccountRecord& account) { name = account.name; })) {
        client->write(kNoAccount);
        return;
    }
    {
        LString banner;
        banner.appendFormat(kBanner, name.c_str());
        client->write(banner);
    }
    int savedTimeout = client->getTimeout();
    client->setTimeout(-1);
    LBufferedStream reader(client);
    LString command("help");
    int end = 0;
    for (;;) {
        LString reply;
        // The record lives in the shared configuration, which the operator's
        // windows read and may delete at the same time.
        if (!withAccount(context, [&](AccountRecord& account) { reply = applyAccountCommand(account, command); })) {
            client->write(kNoAccount);
            break;
        }
        if (!reply.empty()) client->write(reply);
        if (context.accountsChanged) context.accountsChanged();
        client->write(kPrompt);

        // The client may take its time over a line, or never end it: the
        // line is capped. A disconnect or the server's close ends the read
        // through the closed socket or the stop request.
        LString line;
        end = readLine(reader, line, client, kLineInputLimit);
        client->write(kLineEnd);
        line.trimRight("\r\n");
        applyBackspaces(line, context.backspaces);
        command = line;
        if (end < 0 || !client->isOpen()) break;
        if (context.stop && context.stop->stopRequested()) break;
        if (command == "end") break;
    }
    if (context.typeAhead) takeTypedAhead(reader, end, *context.typeAhead);
    flushThreadMessages();
    client->setTimeout(savedTimeout);
}

}  // namespace corvane
