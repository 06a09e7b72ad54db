#include "channel/RelayChannel.h"

#include <gtest/gtest.h>

#include "tests/support/SocketPair.h"
#include "tests/support/Deadline.h"

namespace corvane {
namespace {

using testing::SocketPair;
using testing::waitUntil;

class RelayChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sockets.connect()); }

    // Everything that arrives at the client within the deadline, raw.
    LString rawAtClient(int wanted)
    {
        LString got;
        waitUntil([&] {
            sockets.client.read(got, 1000);
            return got.length() >= wanted;
        });
        return got;
    }

    SocketPair sockets;
};

LString allBytes()
{
    LString bytes;
    for (int c = 0; c < 256; ++c) bytes.appendChar(c);
    return bytes;
}

TEST_F(RelayChannelTest, MessagesArriveUnchangedWhateverTheirBytes)
{
    const LString cases[] = {
        LString(""),
        LString("dir\r\n"),
        LString("(echo) (!21) !! )("),
        LString("\x01\x03\x1b\x7f\x80\xa0\xfd\xfe\xff", 9),
        LString("漢字とカナ、表示"),  // trail bytes 0x5C, 0x7C and others
        LString("\x81", 1),           // a lead byte at the end
        LString("\x81)\x82", 3),      // a lead byte before a byte that is no trail
        allBytes(),
    };
    RelayTransferStream writer(sockets.server.get(), RelayTransferStream::kWriter);
    RelayTransferStream reader(&sockets.client, RelayTransferStream::kReader);
    for (const LString& data : cases) {
        ASSERT_TRUE(probeWritable(writer));
        ASSERT_TRUE(writer.send(kRelayOutput, data));
    }
    for (const LString& data : cases) {
        LString kind, got;
        ASSERT_TRUE(reader.receive(kind, got));
        EXPECT_EQ(kind, kRelayOutput);
        EXPECT_EQ(got.length(), data.length());
        EXPECT_EQ(got, data);
    }
    EXPECT_EQ(reader.errors(), 0);
}

TEST_F(RelayChannelTest, OnTheWireAProbeThenTwoEscapedValues)
{
    RelayTransferStream writer(sockets.server.get(), RelayTransferStream::kWriter);
    ASSERT_TRUE(probeWritable(writer));
    ASSERT_TRUE(writer.send(kRelayInput, "a(b)!\x01", 6));
    ASSERT_TRUE(probeWritable(writer));
    ASSERT_TRUE(writer.send(kRelayEnd, kRelayNoData));
    const char* expected = "\n(n)(a!28b!29!21!01)\n(B)(-)";
    EXPECT_EQ(rawAtClient(static_cast<int>(strlen(expected))), expected);
}

TEST_F(RelayChannelTest, AMessageIsReadyOnlyWhenAValueBegins)
{
    RelayTransferStream reader(&sockets.client, RelayTransferStream::kReader);
    EXPECT_FALSE(messageReady(reader));
    sockets.server->write(" \r\n\t\n(c)(-)");
    EXPECT_TRUE(waitUntil([&] { return messageReady(reader); }));
    LString kind, data;
    ASSERT_TRUE(reader.receive(kind, data));
    EXPECT_EQ(kind, kRelayCtrlC);
    EXPECT_EQ(data, kRelayNoData);
    EXPECT_FALSE(messageReady(reader));
}

TEST_F(RelayChannelTest, AMalformedMessageIsATransferFailure)
{
    RelayTransferStream reader(&sockets.client, RelayTransferStream::kReader);
    sockets.server->write("(n)x");
    LString kind, data;
    EXPECT_FALSE(reader.receive(kind, data));
    EXPECT_GT(reader.errors(), 0);
    // Nothing more is read after the first failure.
    sockets.server->write("(n)(late)");
    EXPECT_FALSE(reader.receive(kind, data));
}

TEST_F(RelayChannelTest, AMessageCutOffByTheClosingPeerIsATransferFailure)
{
    RelayTransferStream reader(&sockets.client, RelayTransferStream::kReader);
    sockets.server->write("(n)(half");
    sockets.server->close();
    LString kind, data;
    EXPECT_FALSE(reader.receive(kind, data));
    EXPECT_EQ(kind, kRelayInput);
}

TEST_F(RelayChannelTest, NothingIsWritableOnceThePeerHasGone)
{
    RelayTransferStream writer(sockets.server.get(), RelayTransferStream::kWriter);
    ASSERT_TRUE(probeWritable(writer));
    sockets.client.close();
    // The connection's end arrives a moment later; a send or two may still
    // be taken by the system before it is seen.
    EXPECT_TRUE(waitUntil([&] { return !probeWritable(writer); }));
    EXPECT_FALSE(writer.send(kRelayOutput, "lost"));
    EXPECT_GT(writer.errors(), 0);
}

TEST_F(RelayChannelTest, TheSocketTimeOutIsShortWhileTheStreamsExist)
{
    sockets.client.setTimeout(0);
    {
        RelayTransferStream reader(&sockets.client, RelayTransferStream::kReader);
        RelayTransferStream writer(&sockets.client, RelayTransferStream::kWriter);
        EXPECT_EQ(sockets.client.getTimeout(), RelayTransferStream::kSocketTimeout);
        probeWritable(writer);
        messageReady(reader);
        EXPECT_EQ(sockets.client.getTimeout(), RelayTransferStream::kSocketTimeout);
    }
    EXPECT_EQ(sockets.client.getTimeout(), 0);
}

}  // namespace
}  // namespace corvane
