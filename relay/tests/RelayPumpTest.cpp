// The relay's pumps in this process, over a loopback socket pair.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "relay/ConsoleRelay.h"
#include "relay/tests/FakeInterpreter.h"
#include "relay/InputPump.h"
#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/processes/LAsyncReader.h"
#include "foundation/network/LSocketChannel.h"
#include "foundation/streams/LStringStream.h"
#include "relay/OutputPump.h"
#include "channel/RelayChannel.h"
#include "tests/support/SocketPair.h"
#include "tests/support/Deadline.h"

namespace corvane {
namespace {

using testing::FakeInterpreter;
using testing::SocketPair;
using testing::waitUntil;

class InputPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sockets.connect());
        reader = std::make_unique<RelayTransferStream>(&sockets.client, RelayTransferStream::kReader);
        writer = std::make_unique<RelayTransferStream>(sockets.server.get(), RelayTransferStream::kWriter);
        pump = std::make_unique<InputPump>(shared, *reader, interpreter, &input, nullptr);
        ASSERT_TRUE(pump->start());
    }
    void TearDown() override
    {
        pump.reset();
        writer.reset();
        reader.reset();
    }
    bool send(const char* kind, const char* data) { return probeWritable(*writer) && writer->send(kind, data); }

    SocketPair sockets;
    RelayShared shared;
    FakeInterpreter interpreter;
    LStringStream input;
    std::unique_ptr<RelayTransferStream> reader;
    std::unique_ptr<RelayTransferStream> writer;
    std::unique_ptr<InputPump> pump;
};

TEST_F(InputPumpTest, InputInOrderControlEventsAndTheEnd)
{
    ASSERT_TRUE(send(kRelayInput, "dir (a)\r\n"));
    ASSERT_TRUE(send(kRelayCtrlC, kRelayNoData));
    ASSERT_TRUE(send("x-later-kind", "ignored"));
    ASSERT_TRUE(send(kRelayInput, "\x01!21\t"));
    ASSERT_TRUE(send(kRelayBreak, kRelayNoData));
    ASSERT_TRUE(waitUntil([&] { return input.text().length() == 14; })) << input.text().c_str();
    EXPECT_EQ(input.text(), "dir (a)\r\n\x01!21\t");
    EXPECT_TRUE(waitUntil([&] { return interpreter.steps() == "ctrl-c ctrl-break"; })) << interpreter.steps().c_str();
    EXPECT_TRUE(pump->isRunning());
    ASSERT_TRUE(send(kRelayEnd, kRelayNoData));
    EXPECT_TRUE(waitUntil([&] { return !pump->isRunning(); }));
    EXPECT_EQ(shared.exitCode, kRelayNormalEnd);
}

TEST_F(InputPumpTest, ACtrlBreakTheSystemCannotDeliverGoesAsCtrlC)
{
    interpreter.breakWorks = false;
    ASSERT_TRUE(send(kRelayBreak, kRelayNoData));
    EXPECT_TRUE(waitUntil([&] { return interpreter.steps() == "ctrl-break-failed ctrl-c"; }))
        << interpreter.steps().c_str();
}

TEST_F(InputPumpTest, AMessageThatCannotBeReadEndsItWith108)
{
    sockets.server->write("\n(n)x");
    EXPECT_TRUE(waitUntil([&] { return !pump->isRunning(); }));
    EXPECT_EQ(shared.exitCode, kRelayReadFailed);
}

// A socket that takes the probe and is gone before the message.
class VanishingSocket : public LStream {
public:
    int write(const void*, int count = -1) override
    {
        if (gone_ || count != 1) return 0;
        gone_ = true;
        return 1;
    }
    bool isOpen() override { return !gone_; }
    using LStream::write;

private:
    std::atomic<bool> gone_{false};
};

TEST(OutputPumpTest, OutputGoesOutAsMessagesOfItsKind)
{
    SocketPair sockets;
    ASSERT_TRUE(sockets.connect());
    RelayShared shared;
    LAnonymousPipe pipe;
    LAsyncReader output(&pipe);
    ASSERT_TRUE(output.start());
    RelayTransferStream writer(&sockets.client, RelayTransferStream::kWriter);
    RelayTransferStream reader(sockets.server.get(), RelayTransferStream::kReader);
    OutputPump pump(shared, writer, &output, kRelayErrorOutput, 10);
    ASSERT_TRUE(pump.start());
    pipe.write("C:\\>(x)\x1b\r\n");
    LString kind, data;
    ASSERT_TRUE(waitUntil([&] { return messageReady(reader); }));
    ASSERT_TRUE(reader.receive(kind, data));
    EXPECT_EQ(kind, kRelayErrorOutput);
    EXPECT_EQ(data, "C:\\>(x)\x1b\r\n");
    pump.stop(0);
    output.stop(0);
    pipe.write("\n");
}

// The interpreter's output through an async reader to an output pump, and
// the server's reader of the channel.
struct OutputPath {
    explicit OutputPath(int readInterval)
        : output(&pipe),
          writer(&sockets.client, RelayTransferStream::kWriter),
          pump(shared, writer, &output, kRelayOutput, readInterval)
    {
    }
    bool start()
    {
        if (!sockets.connect() || !output.start()) return false;
        reader = std::make_unique<RelayTransferStream>(sockets.server.get(), RelayTransferStream::kReader);
        return pump.start();
    }
    // The next message's data; false when none came in time.
    bool next(LString& data)
    {
        LString kind;
        return waitUntil([&] { return messageReady(*reader); }) && reader->receive(kind, data) && kind == kRelayOutput;
    }
    ~OutputPath()
    {
        pump.stop(0);
        output.stop(0);
        pipe.write("\n");
    }

    SocketPair sockets;
    RelayShared shared;
    LAnonymousPipe pipe;
    LAsyncReader output;
    RelayTransferStream writer;
    std::unique_ptr<RelayTransferStream> reader;
    OutputPump pump;
};

// A read interval longer than any pause of a busy machine: output that
// leaves before it left without waiting for more.
constexpr int kLongInterval = 120000;

TEST(OutputPumpTest, AStreamArrivesWholeInOrderInBoundedMessages)
{
    OutputPath path(kLongInterval);
    ASSERT_TRUE(path.start());
    LString stream;
    for (int line = 0; stream.length() < 5 * OutputPump::kBufferLimit; ++line)
        stream.appendFormat("line %05d (of the stream)\r\n", line);
    // In pieces of many sizes, as an interpreter writes.
    for (int at = 0, piece = 1; at < stream.length(); at += piece, piece = piece % 997 + 13)
        ASSERT_GT(path.pipe.write(stream.data() + at, std::min(piece, stream.length() - at)), 0);

    LString received;
    int messages = 0;
    while (received.length() < stream.length()) {
        LString data;
        ASSERT_TRUE(path.next(data)) << "after " << received.length() << " bytes";
        EXPECT_LE(data.length(), OutputPump::kBufferLimit);
        received.append(data);
        ++messages;
    }
    EXPECT_EQ(received, stream);
    // What piled up while a message was on its way went out together.
    EXPECT_LT(messages, stream.length() / 100);
}

TEST(OutputPumpTest, ALonePieceLeavesWithoutWaitingForMore)
{
    OutputPath path(kLongInterval);
    ASSERT_TRUE(path.start());
    path.pipe.write("C:\\>");
    LString data;
    ASSERT_TRUE(path.next(data));
    EXPECT_EQ(data, "C:\\>");
    EXPECT_EQ(path.pump.buffered(), 0);
}

TEST(OutputPumpTest, AFailedSendEndsItWith109)
{
    RelayShared shared;
    LAnonymousPipe pipe;
    LAsyncReader output(&pipe);
    ASSERT_TRUE(output.start());
    VanishingSocket socket;
    RelayTransferStream writer(&socket, RelayTransferStream::kWriter);
    OutputPump pump(shared, writer, &output, kRelayOutput, 10);
    ASSERT_TRUE(pump.start());
    pipe.write("lost");
    EXPECT_TRUE(waitUntil([&] { return !pump.isRunning(); }));
    EXPECT_EQ(shared.exitCode, kRelayWriteFailed);
    output.stop(0);
    pipe.write("\n");
}

// The standard handles cannot be set.
class UnredirectableRelay : public ConsoleRelay {
public:
    using ConsoleRelay::ConsoleRelay;
    bool redirectStandardHandles(HANDLE, HANDLE, HANDLE) override { return false; }
};

TEST(ConsoleRelayTest, StandardHandlesThatCannotBeSetEndItWith106)
{
    LSocketChannel server;
    const char* port = server.createServer();
    ASSERT_NE(port, nullptr);
    RelayOptions options;
    options.channelPort = port;
    options.commandLine = "cmd.exe";
    UnredirectableRelay relay(options);
    EXPECT_EQ(relay.run(), kRelayCannotRedirect);
}

}  // namespace
}  // namespace corvane
