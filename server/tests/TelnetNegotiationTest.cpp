/*
 * Tests negotiateOptions, the opening option exchange, against a ScriptedPeer that hands out one
 * scripted packet per read. The peer records each read's time-out and size, each write's time-out,
 * what was written and which packets stayed unread. Parameterised Exchanges fix the exact reply,
 * the resulting supressGA and the leftover packets. Other tests cover a silent client, offers
 * answered early, typed-ahead bytes, connections kept apart, floods and random bursts. After every
 * run, expectWithinBounds checks the time-out and read limits, and isReplySequence checks that
 * only whole, permitted replies went out.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "server/telnet/TelnetNegotiation.h"
#include "server/telnet/TelnetOptions.h"
#include "server/tests/ScriptedPeer.h"

using namespace corvane;
using namespace corvane::telnet;
using corvane::testing::ScriptedPeer;

namespace {

// Neither 0 nor 1, so a test can tell that negotiation left the session's value alone.
constexpr int kUntouched = -5;
// The peer starts with this time-out, and negotiateOptions has to set it back before returning.
constexpr int kCallersTimeout = 0;  // a socket's own default
// The window size option, which the server always refuses in these cases.
constexpr unsigned char kNaws = 31;
// An empty packet is a read that brings nothing; the silent-client test shows the negotiation
// stops after one such read.
const std::string kSilence;

// The limits the negotiation promises: 19 reads of 500 ms, one of 200 ms,
// each for at most 2000 bytes, and replies sent with 1000 ms.
constexpr int kPasses = 19;
constexpr int kPassTimeout = 500;
// Only the read after the last pass uses this shorter time-out, which expectWithinBounds checks by
// the read's index.
constexpr int kFinalTimeout = 200;
constexpr int kReplyTimeout = 1000;
// Also the packet size of the floods, and 2000 is not a multiple of 3, so three-byte commands
// straddle packet boundaries.
constexpr int kReadSize = 2000;

std::string command(unsigned char verb, unsigned char option)
{
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

// The terminal-type report: IAC SB, the option, IS, the type name, then IAC SE.
const std::string kTerminalTypeReport =
    bytes({kIac, kSb, kOptionTerminalType, kTerminalTypeIs}) + "DEC-VT100" + bytes({kIac, kSe});
// A DO TERMINAL-TYPE is answered with WILL followed at once by the report, with nothing between
// them.
const std::string kWillTerminalType = command(kWill, kOptionTerminalType) + kTerminalTypeReport;

std::string repeat(const std::string& unit, size_t times)
{
    std::string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

// The same byte stream cut into packets of `size` bytes.
std::vector<std::string> packetsOf(const std::string& stream, size_t size)
{
    std::vector<std::string> packets;
    // The last packet keeps whatever remains; for example, 10 bytes at size 4 give packets of 4, 4
    // and 2.
    for (size_t at = 0; at < stream.size(); at += size) packets.push_back(stream.substr(at, size));
    return packets;
}

// What holds for every negotiation, whatever the client sent.
void expectWithinBounds(ScriptedPeer& peer)
{
    EXPECT_EQ(peer.getTimeout(), kCallersTimeout) << "the caller's time-out is restored";
    // Every run reads at least once, and never more than the passes plus the final read.
    ASSERT_GE(peer.readTimeouts.size(), 1u);
    ASSERT_LE(peer.readTimeouts.size(), static_cast<size_t>(kPasses + 1));
    for (size_t i = 0; i < peer.readTimeouts.size(); ++i) {
        // Reads 0 to 18 must wait 500 ms; read 19, the twentieth, waits 200 ms.
        EXPECT_EQ(peer.readTimeouts[i], i < kPasses ? kPassTimeout : kFinalTimeout) << "read " << i;
        EXPECT_EQ(peer.readMaximums[i], kReadSize) << "read " << i;
    }
    for (int t : peer.writeTimeouts) EXPECT_EQ(t, kReplyTimeout);
}

// The server only ever sends whole option replies, and agrees (WILL, DO, WONT)
// only to the two options it knows.
::testing::AssertionResult isReplySequence(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        // Fewer than three bytes left, or anything other than IAC at i, means the server sent a
        // broken or non-command reply.
        if (s.size() - i < 3 || static_cast<unsigned char>(s[i]) != kIac)
            return ::testing::AssertionFailure() << "no whole reply at byte " << i;
        auto verb = static_cast<unsigned char>(s[i + 1]);
        auto option = static_cast<unsigned char>(s[i + 2]);
        // DONT is accepted for any option; DO, WILL and WONT only for suppress go-ahead and
        // terminal type. Any other verb, such as SB, fails.
        bool known = option == kOptionSuppressGoAhead || option == kOptionTerminalType;
        if (verb != kDont && !(known && (verb == kDo || verb == kWill || verb == kWont)))
            return ::testing::AssertionFailure()
                   << "unexpected reply " << int(verb) << " " << int(option) << " at byte " << i;
        // WILL TERMINAL-TYPE must carry the full report, and the whole block is skipped so the
        // report's bytes are not read as replies.
        if (verb == kWill && option == kOptionTerminalType) {
            if (s.compare(i + 3, kTerminalTypeReport.size(), kTerminalTypeReport) != 0)
                return ::testing::AssertionFailure() << "WILL TERMINAL-TYPE without the report at byte " << i;
            i += kWillTerminalType.size();
        } else {
            i += 3;
        }
    }
    return ::testing::AssertionSuccess();
}

// Unless a case says otherwise, it expects supressGA untouched and every packet read.
struct Exchange {
    const char* name;
    std::vector<std::string> packets;  // one per read
    std::string reply;                 // everything the server sends back
    int supressGA = kUntouched;
    std::vector<std::string> leftUnread = {};
};

void PrintTo(const Exchange& c, std::ostream* os) { *os << c.name; }

class NegotiationExchange : public ::testing::TestWithParam<Exchange> {};

TEST_P(NegotiationExchange, RepliesExactly)
{
    const Exchange& c = GetParam();
    ScriptedPeer peer(c.packets, kCallersTimeout);
    int supressGA = kUntouched;

    // This overload takes the session's int by reference; later tests pass a TelnetOptionState
    // instead.
    negotiateOptions(&peer, supressGA);

    // An exact match, so reply order counts and extra bytes fail the case.
    EXPECT_EQ(peer.written, c.reply);
    EXPECT_EQ(supressGA, c.supressGA);
    // The packets negotiation never read; for example, CommandThenTypedAheadData leaves its second
    // packet, "cls\r\n", for the session.
    EXPECT_EQ(peer.unread(), c.leftUnread);
    expectWithinBounds(peer);
}

const std::string kDoEcho = command(kDo, kOptionEcho);
const std::string kDontEcho = command(kDont, kOptionEcho);

// With no echo offer, both DO and WILL ECHO get DONT ECHO, and DO NAWS is refused with DONT rather
// than WONT. Only DO and DONT SUPPRESS-GO-AHEAD change supressGA. A first packet without IAC ends
// the exchange after one read. A WILL SE skips the bytes behind it, and a NUL among them ends the
// exchange, leaving the next packet unread.
INSTANTIATE_TEST_SUITE_P(
    Telnet, NegotiationExchange,
    ::testing::Values(
        Exchange{"DoEcho", {kDoEcho}, kDontEcho}, Exchange{"WillEcho", {command(kWill, kOptionEcho)}, kDontEcho},
        Exchange{"WontAndDontEcho", {command(kWont, kOptionEcho) + command(kDont, kOptionEcho)}, kDontEcho + kDontEcho},
        Exchange{
            "DoSuppressGoAhead", {command(kDo, kOptionSuppressGoAhead)}, command(kWill, kOptionSuppressGoAhead), 1},
        Exchange{
            "DontSuppressGoAhead", {command(kDont, kOptionSuppressGoAhead)}, command(kWont, kOptionSuppressGoAhead), 0},
        Exchange{"WillSuppressGoAhead", {command(kWill, kOptionSuppressGoAhead)}, command(kDo, kOptionSuppressGoAhead)},
        Exchange{
            "WontSuppressGoAhead", {command(kWont, kOptionSuppressGoAhead)}, command(kDont, kOptionSuppressGoAhead)},
        Exchange{"DoTerminalType", {command(kDo, kOptionTerminalType)}, kWillTerminalType},
        Exchange{"DontTerminalType", {command(kDont, kOptionTerminalType)}, command(kWont, kOptionTerminalType)},
        Exchange{"WillTerminalType", {command(kWill, kOptionTerminalType)}, command(kDo, kOptionTerminalType)},
        Exchange{"WontTerminalType", {command(kWont, kOptionTerminalType)}, command(kDont, kOptionTerminalType)},
        Exchange{"WillWindowSize", {command(kWill, kNaws)}, command(kDont, kNaws)},
        Exchange{"DoWindowSizeIsStillRefusedWithDont", {command(kDo, kNaws)}, command(kDont, kNaws)},
        Exchange{"WontUnknownOption", {command(kWont, 200)}, command(kDont, 200)},
        Exchange{"RequestsInOneBurstAnsweredInOrder",
                 {kDoEcho + command(kWill, kNaws) + command(kDo, kOptionTerminalType) +
                  command(kDo, kOptionSuppressGoAhead) + command(kDont, kOptionSuppressGoAhead)},
                 kDontEcho + command(kDont, kNaws) + kWillTerminalType + command(kWill, kOptionSuppressGoAhead) +
                     command(kWont, kOptionSuppressGoAhead),
                 0},
        Exchange{"RequestsInSeparatePackets",
                 {command(kWill, kOptionTerminalType), command(kDo, kOptionSuppressGoAhead)},
                 command(kDo, kOptionTerminalType) + command(kWill, kOptionSuppressGoAhead),
                 1},
        Exchange{"SubnegotiationThenCommandInOneBurst",
                 {bytes({kIac, kSb, kOptionTerminalType, kTerminalTypeIs}) + "xterm" + bytes({kIac, kSe}) +
                  command(kWill, kOptionEcho)},
                 kDontEcho},
        Exchange{"SubnegotiationEndInLaterPacket",
                 {bytes({kIac, kSb, kOptionTerminalType, kTerminalTypeIs}) + "vt",
                  "220" + bytes({kIac, kSe}) + command(kDo, kOptionSuppressGoAhead)},
                 command(kWill, kOptionSuppressGoAhead),
                 1},
        Exchange{"SubnegotiationOverThreePackets",
                 {bytes({kIac, kSb, kOptionTerminalType}), "ansi", bytes({kIac, kSe}) + kDoEcho},
                 kDontEcho},
        Exchange{"CommandSplitAfterIac", {bytes({kIac}), bytes({kDo, kOptionEcho})}, kDontEcho},
        Exchange{"CommandSplitAfterVerb", {bytes({kIac, kDo}), bytes({kOptionTerminalType})}, kWillTerminalType},
        Exchange{"CommandThenTypedAheadData",
                 {command(kDo, kOptionSuppressGoAhead) + "dir\r\n", "cls\r\n"},
                 command(kWill, kOptionSuppressGoAhead),
                 1,
                 {"cls\r\n"}},
        Exchange{"ClientThatSpeaksNoTelnet", {"hello\r\n", "more"}, "", kUntouched, {"more"}},
        Exchange{"StraySubnegotiationEndSkipsItsData", {command(kWill, kSe) + "junk" + kDoEcho}, kDontEcho},
        Exchange{"StraySubnegotiationEndStopsAtNul",
                 {command(kWill, kSe) + "ab" + std::string(1, '\0') + "cd", "more"},
                 "",
                 kUntouched,
                 {"more"}}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });

TEST(TelnetNegotiation, SilentClientIsSentNothingAndTheSessionGoesOn)
{
    const char* const kLaterInput = "guest\r\n";
    // The first read gets nothing; the second packet holds what the user types next.
    ScriptedPeer peer({kSilence, kLaterInput}, kCallersTimeout);
    int supressGA = kUntouched;

    // Measures wall time, because a silent client must cost one pass, not all nineteen.
    ULONGLONG start = GetTickCount64();
    negotiateOptions(&peer, supressGA);
    ULONGLONG elapsed = GetTickCount64() - start;

    EXPECT_EQ(peer.written, "");
    // Exactly one read, with the pass time-out, before the negotiation gives up.
    EXPECT_EQ(peer.readTimeouts, std::vector<int>{kPassTimeout});
    EXPECT_LT(elapsed, 5000u);
    EXPECT_EQ(supressGA, kUntouched);
    EXPECT_EQ(peer.getTimeout(), kCallersTimeout);
    // What the client sends next belongs to the session.
    LString next;
    // The packet negotiation never read reaches the session whole.
    peer.read(next, 100);
    EXPECT_STREQ(next.c_str(), kLaterInput);
}

// Same bytes as command; used by the tests below.
std::string iac(unsigned char verb, unsigned char option)
{
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

// A port that offers to echo stops listening as soon as both offers have
// their answer: what the client asks for later is the session's business.
// A client that answers only one of them still gets the whole wait.
TEST(TelnetNegotiation, AnsweredOffersEndTheExchangeAtOnce)
{
    struct Case {
        const char* name;
        std::vector<std::string> packets;
        size_t readsExpected;
    };
    const std::string later = iac(kWill, kNaws);
    // The later WILL NAWS comes after both answers; when the exchange ends at once it is never
    // read. With only ECHO answered, reading goes on until the silent packet, the third read.
    const Case cases[] = {
        {"both answered in one packet", {iac(kDo, kOptionEcho) + iac(kDo, kOptionSuppressGoAhead), later, later}, 1},
        {"answered over two packets", {iac(kDo, kOptionEcho), iac(kDo, kOptionSuppressGoAhead), later}, 2},
        {"a refusal is an answer", {iac(kDont, kOptionEcho) + iac(kDont, kOptionSuppressGoAhead), later}, 1},
        {"one left unanswered", {iac(kDo, kOptionEcho), later, kSilence}, 3},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer(c.packets, kCallersTimeout);
        int supressGA = kUntouched;
        TelnetOptionState options;
        options.supressGA = &supressGA;
        // offerEcho and echoing make negotiateOptions send both offers and end once each has a DO
        // or DONT.
        options.offerEcho = true;
        options.echoing = true;
        negotiateOptions(&peer, options);
        EXPECT_EQ(peer.readTimeouts.size(), c.readsExpected) << c.name;
    }
}

// What the client types behind its commands is kept for the session.
TEST(TelnetNegotiation, TypedAheadBytesAreKept)
{
    // One packet holds a command and the user's typing behind it; those trailing bytes must reach
    // typed rather than be dropped.
    ScriptedPeer peer({iac(kWill, kNaws) + "dir\r\n"}, kCallersTimeout);
    int supressGA = kUntouched;
    TelnetOptionState options;
    options.supressGA = &supressGA;
    LString typed;
    negotiateOptions(&peer, options, &typed);
    EXPECT_STREQ(typed.c_str(), "dir\r\n");
}

// Each connection is answered from its own requests only.
TEST(TelnetNegotiation, ConnectionsDoNotInfluenceEachOther)
{
    struct Step {
        std::string request;
        std::string reply;
        int supressGA;
    };
    // Each step starts from fresh state, so a second DO TERMINAL-TYPE after a refusal still gets
    // the report. WILL SUPPRESS-GO-AHEAD is answered DO but leaves the value untouched, since only
    // DO and DONT set it.
    const Step steps[] = {
        {command(kDont, kOptionTerminalType), command(kWont, kOptionTerminalType), kUntouched},
        {command(kDo, kOptionTerminalType), kWillTerminalType, kUntouched},
        {command(kDo, kOptionSuppressGoAhead), command(kWill, kOptionSuppressGoAhead), 1},
        {command(kDo, kOptionTerminalType), kWillTerminalType, kUntouched},
        {command(kDont, kOptionSuppressGoAhead), command(kWont, kOptionSuppressGoAhead), 0},
        {command(kWill, kOptionSuppressGoAhead), command(kDo, kOptionSuppressGoAhead), kUntouched},
    };
    for (const Step& step : steps) {
        ScriptedPeer peer({step.request}, kCallersTimeout);
        int supressGA = kUntouched;
        negotiateOptions(&peer, supressGA);
        EXPECT_EQ(peer.written, step.reply);
        EXPECT_EQ(supressGA, step.supressGA);
    }
}

// A client that never stops sending commands: every pass answers what came,
// then the final short read takes one more packet and the rest stays unread.
TEST(TelnetNegotiationRobustness, EndlessCommandsStopAfterTheLastPass)
{
    // 25 * 2000 / 3 gives 16666 commands, 49998 bytes, which packetsOf cuts into 25 packets, the
    // last of 1998 bytes.
    const std::string stream = repeat(command(kDo, kOptionTerminalType), 25 * kReadSize / 3);
    // Packets of 2000 bytes split a command at every packet boundary.
    const std::vector<std::string> packets = packetsOf(stream, kReadSize);
    ScriptedPeer peer(packets, kCallersTimeout);
    int supressGA = kUntouched;

    negotiateOptions(&peer, supressGA);

    // Reading stops at 20 reads, however much is still to come.
    EXPECT_EQ(peer.readTimeouts.size(), static_cast<size_t>(kPasses + 1));
    // 25 packets less the 20 read leaves 5 unread.
    EXPECT_EQ(peer.unread().size(), packets.size() - (kPasses + 1));
    // Every command whose three bytes arrived within the passes is answered.
    EXPECT_EQ(peer.written, repeat(kWillTerminalType, kPasses * kReadSize / 3));
    expectWithinBounds(peer);
}

// The same flood from a client that does not read: one write waits its
// time-out, after which no more replies are attempted, so the time spent
// stays within the passes' bound.
TEST(TelnetNegotiationRobustness, ClientThatDoesNotReadRepliesCostsOneWriteTimeout)
{
    const std::string stream = repeat(command(kDo, kOptionTerminalType), 25 * kReadSize / 3);
    ScriptedPeer peer(packetsOf(stream, kReadSize), kCallersTimeout);
    // The peer accepts only 40 bytes, so the first write stalls partway.
    peer.capacity = 40;
    int supressGA = kUntouched;

    negotiateOptions(&peer, supressGA);

    // After one write waits out its time-out, no further replies are attempted.
    EXPECT_EQ(peer.stalls, 1);
    // Each WILL plus report is 18 bytes, so 40 bytes end inside the third one.
    EXPECT_EQ(peer.written, repeat(kWillTerminalType, 3).substr(0, 40));
    EXPECT_EQ(peer.readTimeouts.size(), static_cast<size_t>(kPasses + 1));
    // 19 × 500 + 200 + 1000 = 10700 ms: the reads plus a single stalled write.
    EXPECT_LE(peer.worstReadMilliseconds() + peer.stalledMilliseconds,
              kPasses * kPassTimeout + kFinalTimeout + kReplyTimeout);
    expectWithinBounds(peer);
}

TEST(TelnetNegotiationRobustness, UnterminatedSubnegotiationEndsAfterTheLastPass)
{
    // A subnegotiation that is never ended, followed by 25 packets of 2000 'x'.
    std::vector<std::string> packets{bytes({kIac, kSb, kOptionTerminalType, kTerminalTypeIs})};
    for (int i = 0; i < 25; ++i) packets.push_back(std::string(kReadSize, 'x'));
    ScriptedPeer peer(packets, kCallersTimeout);
    int supressGA = kUntouched;

    negotiateOptions(&peer, supressGA);

    // Bytes inside a subnegotiation are not commands, so nothing is answered; reading still stops
    // after the passes.
    EXPECT_EQ(peer.written, "");
    EXPECT_EQ(peer.readTimeouts.size(), static_cast<size_t>(kPasses + 1));
    expectWithinBounds(peer);
}

// Random bursts, rich in command bytes, in random packet sizes: the
// negotiation stays within its bounds and sends nothing but whole replies.
TEST(TelnetNegotiationRobustness, RandomBytesStayWithinBounds)
{
    // IAC appears four times among sixteen entries, so it is drawn about one time in four.
    const unsigned char alphabet[] = {kIac,
                                      kIac,
                                      kIac,
                                      kIac,
                                      kSb,
                                      kSe,
                                      kDo,
                                      kDont,
                                      kWill,
                                      kWont,
                                      0,
                                      kOptionEcho,
                                      kOptionSuppressGoAhead,
                                      kOptionTerminalType,
                                      kNaws,
                                      'a'};
    // A fixed seed gives the same rounds on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> packets;
        int count = 1 + below(8);
        for (int p = 0; p < count; ++p) {
            std::string packet;
            // One packet in four is long, up to 2500 bytes, which is more than one read takes; the
            // rest are 1 to 12 bytes.
            int length = below(4) == 0 ? 1 + below(2500) : 1 + below(12);
            for (int i = 0; i < length; ++i)
                packet += static_cast<char>(below(5) == 0 ? below(256) : alphabet[below(sizeof alphabet)]);
            // In nine rounds out of ten the first packet begins with IAC.
            if (p == 0 && below(10) != 0) packet[0] = static_cast<char>(kIac);
            packets.push_back(packet);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ScriptedPeer peer(packets, kCallersTimeout);
        int supressGA = kUntouched;

        negotiateOptions(&peer, supressGA);

        EXPECT_TRUE(isReplySequence(peer.written));
        // Any input may leave the value untouched or set it to 0 or 1, but to nothing else.
        EXPECT_TRUE(supressGA == kUntouched || supressGA == 0 || supressGA == 1);
        expectWithinBounds(peer);
    }
}

}  // namespace
