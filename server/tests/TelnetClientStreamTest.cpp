#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "server/telnet/TelnetClientStream.h"
#include "server/telnet/TelnetCodes.h"
#include "server/tests/ScriptedPeer.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

std::string text(const LString& s) { return std::string(s.data(), s.length()); }

// Packets of nothing but Telnet commands, then one byte of data.
std::vector<std::string> commandsThenData(const std::string& commandPacket, int packets)
{
    std::vector<std::string> script(static_cast<size_t>(packets), commandPacket);
    script.push_back("x");
    return script;
}

const std::string kNops = [] {
    std::string nops;
    for (int i = 0; i < 400; ++i) nops += "\xFF\xF1";  // IAC NOP
    return nops;
}();

// A client stream over a scripted peer, with the options it needs.
struct StreamOver {
    StreamOver(ScriptedPeer& peer, int charset = kClientBytesAsTheyAre) : stream(&peer, options, LString(), charset) {}
    int supressGA = 0;
    TelnetOptionState options{&supressGA};
    TelnetClientStream stream;
};

struct CommandFlood {
    const char* name;
    std::vector<std::string> packets;
    friend void PrintTo(const CommandFlood& flood, std::ostream* out) { *out << flood.name; }
};

class TelnetClientStreamFloodTest : public ::testing::TestWithParam<CommandFlood> {};

// A session loop reads with a time-out of 0: a client that sends only
// commands gets nothing back after a few socket reads instead of keeping
// the session's thread (and, in a shared terminal, everybody) in one read.
TEST_P(TelnetClientStreamFloodTest, ASessionLoopGetsItsTurnBack)
{
    ScriptedPeer peer(GetParam().packets, 0);
    StreamOver over(peer);
    TelnetClientStream& stream = over.stream;
    LString got;
    EXPECT_EQ(stream.read(got, 1000), 0);
    EXPECT_LE(peer.readTimeouts.size(), 8u) << "socket reads made by one call";
    EXPECT_TRUE(got.empty());
    // The data behind the flood is still the session's, in later reads.
    for (int i = 0; i < 200 && got.empty(); ++i) stream.read(got, 1000);
    EXPECT_EQ(text(got), "x");
}

INSTANTIATE_TEST_SUITE_P(Floods, TelnetClientStreamFloodTest,
                         ::testing::Values(CommandFlood{"NopStream", commandsThenData(kNops, 100)},
                                           CommandFlood{"EndlessSubnegotiation",
                                                        [] {
                                                            std::vector<std::string> packets{"\xFF\xFA\x18"};
                                                            for (int i = 0; i < 100; ++i)
                                                                packets.push_back(std::string(800, 'z'));
                                                            packets.push_back("\xFF\xF0x");
                                                            return packets;
                                                        }()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line reader that waits for the client (the login) wants data, however
// many commands come first.
TEST(TelnetClientStream, AReaderWithoutTimeOutReadsOnUntilDataComes)
{
    ScriptedPeer peer(commandsThenData(kNops, 20), -1);
    StreamOver over(peer);
    TelnetClientStream& stream = over.stream;
    LString got;
    EXPECT_EQ(stream.read(got, 1000), 1);
    EXPECT_EQ(text(got), "x");
}

// What a line reader took past its line goes to the next reader first,
// then the client's next bytes.
TEST(TelnetClientStream, BytesPutBackComeBeforeTheClientsNext)
{
    ScriptedPeer peer({"third"}, 0);
    StreamOver over(peer);
    TelnetClientStream& stream = over.stream;
    stream.unread(LString("second "));
    stream.unread(LString("first "));
    LString got;
    EXPECT_EQ(stream.read(got, 4), 4);
    while (stream.read(got, 1000) > 0) {}
    EXPECT_EQ(text(got), "first second third");
}

// Whatever the session sends, a data byte 0xFF reaches the client doubled
// (a device's bytes, another terminal client's); the server's own answers
// are not data and go out as they are.
TEST(TelnetClientStream, DataBytes0xFFGoOutDoubled)
{
    const struct {
        int charset;
        std::string data;
        std::string wire;
    } cases[] = {
        {kClientBytesAsTheyAre, "plain text", "plain text"},
        {kClientBytesAsTheyAre, "a\xFF\xFB\x01z", "a\xFF\xFF\xFB\x01z"},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer({}, 0);
        StreamOver over(peer, c.charset);
        TelnetClientStream& stream = over.stream;
        EXPECT_EQ(stream.write(c.data.data(), static_cast<int>(c.data.size())), static_cast<int>(c.data.size()));
        EXPECT_EQ(peer.written, c.wire) << c.data;
    }
}

}  // namespace
