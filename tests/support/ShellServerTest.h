#pragma once
// Base fixture for tests that talk to cmd.exe through the real Corvd.exe: a
// server with one shell port and a raw client connected to it.
//
//   TEST_F(SomeShellTest, ...) {   // SomeShellTest : public ShellServerTest
//       startServer("echoF=(0)");
//       waitForShell();
//       std::string out = run("echo hi\r\n");
//   }

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::testing {

class ShellServerTest : public ProgramTest {
protected:
    // cmd.exe's prompt ends with the folder and '>'.
    static inline const std::string kPrompt = ">";
    // "abc" as the server stores it: the password of the account alice.
    static constexpr const char* kPasswordDigest = "114110144615637114";

    // Starts the server with one shell port (openWindowF off) and the
    // account alice, and connects the client. portKeys: extra keys of the
    // port record; comKeys: of the global group.
    void startServer(const std::string& portKeys, const std::string& comKeys = "policyLocal=(2)")
    {
        using namespace std::chrono_literals;
        portNo = freeTcpPort();
        ASSERT_NE(portNo, 0);
        folder.writeConfig("(com=(" + comKeys + " accounts=(i=(name=(alice) password=(" + kPasswordDigest +
                           ")))) port=(i=(portNo=(" + std::to_string(portNo) + ") openWindowF=(0) " + portKeys + ")))");
        server = &startProgram("Corvd.exe");
        ASSERT_TRUE(client.connect(portNo));
    }

    // Waits for the first prompt of the shell; returns all that came.
    std::string waitForShell()
    {
        using namespace std::chrono_literals;
        std::string got = client.receiveUntil(kPrompt, Deadline(30s));
        EXPECT_NE(got.find(kPrompt), std::string::npos) << got;
        return got;
    }

    // Sends a command line and returns the output up to the next prompt.
    std::string run(const std::string& line)
    {
        using namespace std::chrono_literals;
        client.send(line);
        return client.receiveUntil(kPrompt, Deadline(20s));
    }

    int portNo = 0;
    ChildProcess* server = nullptr;
    TcpClient client;
};

}  // namespace corvane::testing
