/*
 * Exercises the anonymous pipe, the named pipe server and client, and the mailslot server and
 * client. Each test opens its own objects, under a name from uniqueName where one is needed. It
 * then writes, reads back, and checks both the byte counts returned and what CapturedErrors
 * collected. Reads append to the given string. A closed end returns 0, while a client whose server
 * is missing or gone still reports the full length as written.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/pipes/LPipeClient.h"
#include "foundation/pipes/LPipeServers.h"

namespace corvane {
namespace {

using testing::CapturedErrors;

// A name no other test run uses at the same time.
LString uniqueName(const char* base)
{
    // The counter makes each name within one run different, and the process id separates runs
    // going on at the same time.
    static int serial = 0;
    LString name;
    name.appendFormat("corvane-%s-%lu-%d", base, GetCurrentProcessId(), ++serial);
    return name;
}

TEST(LAnonymousPipeTest, WhatIsWrittenIsReadBack)
{
    LAnonymousPipe pipe;
    ASSERT_TRUE(pipe.isOpen());
    EXPECT_EQ(pipe.write("through the pipe"), 16);
    LString got("> ");
    // 16 is the length of the text, and the read appends it after the "> " already there.
    EXPECT_EQ(pipe.read(got, 100), 16);
    EXPECT_EQ(got, "> through the pipe");
}

// A maximum so large that the room check would wrap round must be refused,
// not read into the small block the string has.
TEST(LAnonymousPipeTest, AHugeMaximumIsRefusedWithAReport)
{
    CapturedErrors errors;
    LAnonymousPipe pipe;
    ASSERT_EQ(pipe.write("more than the block holds, by far"), 33);
    LString got("x");
    // Nothing is appended and the read returns 0, yet all 33 bytes stay in the pipe for the read
    // below.
    EXPECT_EQ(pipe.read(got, 0x7FFFFFFF - 2), 0);
    EXPECT_EQ(got, "x");
    EXPECT_TRUE(errors.contains("prepare buffer")) << errors.text();
    EXPECT_EQ(pipe.read(got, 100), 33);  // nothing was lost
}

TEST(LAnonymousPipeTest, ReadSeesTheEndOnceTheWriteEndIsClosed)
{
    LAnonymousPipe pipe(100);
    pipe.write("last");
    pipe.closeWriteEnd();
    CapturedErrors errors;
    LString got;
    // After the write end is closed, the first read drains the 4 bytes and the second returns 0
    // for the end, with no error reported.
    EXPECT_EQ(pipe.read(got, 100), 4);
    EXPECT_EQ(pipe.read(got, 100), 0);
    EXPECT_EQ(got, "last");
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST(LAnonymousPipeTest, BothHandlesAreInheritable)
{
    LAnonymousPipe pipe;
    DWORD flags = 0;
    // HANDLE_FLAG_INHERIT must be set on each end, so a child created with handle inheritance can
    // receive it.
    ASSERT_TRUE(GetHandleInformation(pipe.readHandle(), &flags));
    EXPECT_TRUE(flags & HANDLE_FLAG_INHERIT);
    ASSERT_TRUE(GetHandleInformation(pipe.writeHandle(), &flags));
    EXPECT_TRUE(flags & HANDLE_FLAG_INHERIT);
}

TEST(LAnonymousPipeTest, AClosedPipeDoesNothing)
{
    LAnonymousPipe pipe;
    pipe.close();
    EXPECT_FALSE(pipe.isOpen());
    LString got("kept");
    // On a closed pipe both calls return 0, and the string keeps its old contents.
    EXPECT_EQ(pipe.read(got, 10), 0);
    EXPECT_EQ(pipe.write("x"), 0);
    EXPECT_EQ(got, "kept");
}

TEST(LNamedPipeTest, ClientWritesReachTheServer)
{
    LString name = uniqueName("pipe");
    LNamedPipeServer server(name.c_str());
    ASSERT_TRUE(server.isOpen());
    LNamedPipeClient client(name.c_str());
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.write("ping"), 4);
    LString got;
    EXPECT_EQ(server.read(got, 100), 4);
    EXPECT_EQ(got, "ping");
}

TEST(LNamedPipeTest, AClientWithoutServerSwallowsWrites)
{
    CapturedErrors errors;
    LNamedPipeClient client(uniqueName("nobody").c_str());
    EXPECT_FALSE(client.isOpen());
    // With no server the client is not open, yet each write reports the whole count it was given,
    // 4 or the explicit 2, and no error is recorded.
    EXPECT_EQ(client.write("lost"), 4);
    EXPECT_EQ(client.write("lost", 2), 2);
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST(LNamedPipeTest, AClientWhoseServerWentAwayGivesUpAndCloses)
{
    LString name = uniqueName("gone");
    auto* server = new LNamedPipeServer(name.c_str());
    LNamedPipeClient client(name.c_str());
    ASSERT_TRUE(client.isOpen());
    // Deleting the server breaks the pipe. The next write still returns 13 and leaves the client
    // closed, and later writes are swallowed the same way.
    delete server;
    CapturedErrors errors;
    EXPECT_EQ(client.write("after the end"), 13);  // ten tries, about a second
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.write("and more"), 8);
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST(LNamedPipeTest, ASecondServerOfTheSameNameIsReported)
{
    LString name = uniqueName("twice");
    LNamedPipeServer first(name.c_str());
    ASSERT_TRUE(first.isOpen());
    CapturedErrors errors;
    LNamedPipeServer second(name.c_str());
    EXPECT_FALSE(second.isOpen());
    LString expected("Cannot create named pipe server '\\\\.\\pipe\\");
    expected.append(name);
    expected.append("'");
    EXPECT_TRUE(errors.contains(expected.c_str())) << errors.text();
}

TEST(LMailslotTest, MessagesArriveAndAreAnnounced)
{
    LString name = uniqueName("slot");
    LMailslotServer server(name.c_str());
    ASSERT_TRUE(server.isOpen());
    // hasMessage is false before any write, true once a message is queued, and false again after
    // the read drains it.
    EXPECT_FALSE(server.hasMessage());
    LMailslotClient client(name.c_str());
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.write("hello"), 5);
    EXPECT_TRUE(server.hasMessage());
    LString got;
    EXPECT_EQ(server.read(got, 100), 5);
    EXPECT_EQ(got, "hello");
    EXPECT_FALSE(server.hasMessage());
}

TEST(LMailslotTest, ASecondServerOfTheSameNameIsReported)
{
    LString name = uniqueName("slot-twice");
    LMailslotServer first(name.c_str());
    ASSERT_TRUE(first.isOpen());
    CapturedErrors errors;
    LMailslotServer second(name.c_str());
    EXPECT_FALSE(second.isOpen());
    LString expected("Cannot create mailslot server '\\\\.\\mailslot\\");
    expected.append(name);
    expected.append("'");
    EXPECT_TRUE(errors.contains(expected.c_str())) << errors.text();
}

}  // namespace
}  // namespace corvane
