// The access step as a telnet client meets it: Corvd.exe runs on a
// configuration with one port and one account, and a raw TCP client from
// 127.0.0.1 (the local zone) is refused, asked to log in or let in.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;

// "abc" as the server stores it.
constexpr const char* kAccount = "i=(name=(alice) password=(114110144615637114))";
constexpr const char* kRightPassword = "abc";

const std::string kForbidden = "forbidden\r\n";
const std::string kLoginPrompt = "login: ";
const std::string kPasswordPrompt = "password: ";

std::string option(unsigned char verb, unsigned char code)
{
    return {static_cast<char>(255), static_cast<char>(verb), static_cast<char>(code)};
}

std::string disconnectedLine(int portNo)
{
    char text[100];
    snprintf(text, sizeof text, "127.0.0.1 がポート %d から切断しました", portNo);
    return text;
}

class LoginProcessTest : public ProgramTest {
protected:
    void startServer(int policyLocal)
    {
        portNo = freeTcpPort();
        ASSERT_NE(portNo, 0);
        folder.writeConfig("(com=(policyLocal=(" + std::to_string(policyLocal) + ") accounts=(" + kAccount +
                           ")) port=(i=(portNo=(" + std::to_string(portNo) + "))))");
        startProgram("Corvd.exe");
        ASSERT_TRUE(client.connect(portNo));
    }

    // The session has ended when the log says the client left.
    bool sessionEnded() { return waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(portNo)); }

    // No login prompt comes (the session's own output may), and the
    // client is still connected, for a while longer than the option
    // negotiation can take.
    void expectNoPromptAndOpen()
    {
        std::string more = client.receiveUntil(kLoginPrompt, Deadline(2000ms));
        EXPECT_EQ(more.find(kLoginPrompt), std::string::npos) << more;
        EXPECT_FALSE(client.closedByPeer());
    }

    int portNo = 0;
    TcpClient client;
};

TEST_F(LoginProcessTest, ForbiddenZoneIsToldSoAndClosed)
{
    startServer(0);

    EXPECT_EQ(client.receiveUntilClosed(), kForbidden);
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(LoginProcessTest, LoginZoneAnswersTheOptionsThenAsksUntilTheRightPassword)
{
    startServer(1);
    ASSERT_TRUE(client.send(option(251, 24)));  // WILL TERMINAL-TYPE

    EXPECT_EQ(client.receiveUntil(kLoginPrompt), option(253, 24) + "\r\n" + kLoginPrompt);
    client.send("alice\r\n");
    EXPECT_EQ(client.receiveUntil(kPasswordPrompt), "alice\r\n" + kPasswordPrompt);
    client.send("wrong\r\n");
    EXPECT_EQ(client.receiveUntil(kLoginPrompt), "\r\nincorrect password\r\n\r\n" + kLoginPrompt);
    client.send(std::string("alice\r\0", 7));
    EXPECT_EQ(client.receiveUntil(kPasswordPrompt), "alice\r\n" + kPasswordPrompt);
    client.send(std::string(kRightPassword) + "\r\0");

    EXPECT_EQ(client.receiveUntil("\r\n"), "\r\n");
    expectNoPromptAndOpen();
}

TEST_F(LoginProcessTest, UnknownNameIsToldAndAnEmptyNameEndsTheSession)
{
    startServer(1);
    ASSERT_EQ(client.receiveUntil(kLoginPrompt), "\r\n" + kLoginPrompt);

    client.send("bob\r\n");
    client.receiveUntil(kPasswordPrompt);
    client.send("abc\r\n");
    EXPECT_EQ(client.receiveUntil(kLoginPrompt), "\r\nincorrect login name\r\n\r\n" + kLoginPrompt);
    client.send("\r\n");

    EXPECT_EQ(client.receiveUntilClosed(), "\r\n");
    EXPECT_TRUE(client.closedByPeer());
}

TEST_F(LoginProcessTest, AllowedZoneNeedsNoLogin)
{
    startServer(2);

    expectNoPromptAndOpen();
}

TEST_F(LoginProcessTest, MegabyteWithoutALineEndIsSurvived)
{
    startServer(1);
    ASSERT_EQ(client.receiveUntil(kLoginPrompt), "\r\n" + kLoginPrompt);

    ASSERT_TRUE(client.send(std::string(1 << 20, 'x')));
    client.send("\r\n");
    std::string echoed = client.receiveUntil(kPasswordPrompt);
    EXPECT_EQ(echoed, std::string(1024, 'x') + "\r\n" + kPasswordPrompt) << "only so much is echoed";
    client.send("\r\n");
    EXPECT_EQ(client.receiveUntil(kLoginPrompt), "\r\nincorrect login name\r\n\r\n" + kLoginPrompt);
}

TEST_F(LoginProcessTest, ClientVanishingAtThePasswordEndsTheSession)
{
    startServer(1);
    ASSERT_EQ(client.receiveUntil(kLoginPrompt), "\r\n" + kLoginPrompt);
    client.send("alice\r\n");
    client.receiveUntil(kPasswordPrompt);
    client.send("ab");

    client.close();

    EXPECT_TRUE(sessionEnded());
}

}  // namespace
