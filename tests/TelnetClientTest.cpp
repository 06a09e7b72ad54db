// Telnet clients as people have them: commands in the middle of a session
// ("are you there", late option requests, window sizes; Linux telnet's
// Ctrl+C is in ShellSessionTest), clients that let the server echo, and UTF-8 terminals. Runs the
// real Corvd.exe and CorvdCon.exe; the test plays the client byte by byte.

#include "tests/support/ShellServerTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD.
const std::string kEchoOffers = "\xFF\xFB\x01\xFF\xFB\x03"s;
// IAC DO ECHO, IAC DO SUPPRESS-GO-AHEAD: what a client answers them.
const std::string kEchoAccepted = "\xFF\xFD\x01\xFF\xFD\x03"s;
// "日本語" in UTF-8.
const std::string kNihongoUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TelnetClientTest : public ShellServerTest {};

}  // namespace

// Commands anywhere in a command line, one of them cut in two by the
// network: only the data reaches the shell.
TEST_F(TelnetClientTest, CommandsInTheDataNeverReachTheShell)
{
    startServer("echoF=(0)");
    waitForShell();
    // a, AYT, b, a late WILL NAWS, c, then a window size that arrives in two
    // pieces, d.
    client.send(
        "echo a\xFF\xF6"
        "b\xFF\xFB\x1F"
        "c\xFF\xFA\x1F\x00"s);
    std::this_thread::sleep_for(300ms);
    client.send(
        "\x50\x00\x18\xFF\xF0"
        "d\r\n"s);
    std::string out = client.receiveUntil("abcd", Deadline(20s));
    EXPECT_NE(out.find("abcd"), std::string::npos) << out;
    out += client.receiveUntil(kPrompt, Deadline(20s));
    // "Are you there" gets a visible answer, the late request the same
    // answer as at the start.
    EXPECT_NE(out.find("[yes]"), std::string::npos) << out;
    EXPECT_NE(out.find("\xFF\xFE\x1F"s), std::string::npos) << out;
}

TEST_F(TelnetClientTest, OfferedEchoComesFirstAndEachLineShowsOnce)
{
    startServer("offerEchoF=(1) echoF=(1) lineModeF=(1)");
    std::string first = client.receiveUntil(kEchoOffers, Deadline(20s));
    EXPECT_EQ(first, kEchoOffers);
    client.send(kEchoAccepted);
    waitForShell();

    std::string out = run("echo hi\r\n");
    EXPECT_EQ(count(out, "echo hi"), 1) << out;

    // "di", a backspace, "r": the d stays, the i is erased on the screen.
    client.send("di");
    std::string typed = client.receiveUntil("di", Deadline(10s));
    client.send("\x7F");
    typed += client.receiveUntil("\b \b", Deadline(10s));
    client.send("r");
    typed += client.receiveUntil("r", Deadline(10s));
    EXPECT_EQ(typed, "di\b \br");
}

TEST_F(TelnetClientTest, WithoutTheKeyNothingIsOffered)
{
    startServer("echoF=(1)");
    std::string first = waitForShell();
    EXPECT_EQ(first.find("\xFF\xFB\x01"s), std::string::npos) << first;
}

TEST_F(TelnetClientTest, Utf8ClientTypesAndReadsJapanese)
{
    startServer("echoF=(0) clientCharset=(1)");
    waitForShell();
    // The first character arrives cut after its first byte.
    client.send("echo [" + kNihongoUtf8.substr(0, 1));
    std::this_thread::sleep_for(300ms);
    client.send(kNihongoUtf8.substr(1) + "]\r\n");
    std::string out = client.receiveUntil(kPrompt, Deadline(20s));
    EXPECT_NE(out.find("[" + kNihongoUtf8 + "]"), std::string::npos) << out;
}

// Japanese typed as Shift-JIS reaches the program whole (each double-byte
// character one key) and comes back unchanged.
TEST_F(TelnetClientTest, ShiftJisClientTypesJapanese)
{
    startServer("echoF=(0)");
    waitForShell();
    client.send("echo [\x93\xFA\x96\x7B\x8C\xEA]\r\n"s);
    std::string out = client.receiveUntil(kPrompt, Deadline(20s));
    EXPECT_NE(out.find("[\x93\xFA\x96\x7B\x8C\xEA]"s), std::string::npos) << out;
}
