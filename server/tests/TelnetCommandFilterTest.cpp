/*
 * Checks how TelnetCommandFilter splits what a client sends into three outputs: data for the
 * session, replies to send at once, and afterData, which goes out only once the data has been
 * handled. Each Case feeds its packets in turn into one filter and one Result, so commands cut
 * across packets test what the filter keeps between take calls. Other tests cover the interrupt
 * key chosen per port and the session's supressGA value set through a pointer. The last two check
 * appendOptionOffers and appendOptionAnswer, which build the server's offers and its answers to
 * the client's requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/telnet/TelnetCommandFilter.h"
#include "server/telnet/TelnetNegotiation.h"

using namespace corvane;
using namespace corvane::telnet;

namespace {

// Builds a byte string from unsigned values, so command bytes above 0x7F need neither escapes nor
// casts at each use.
std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }
std::string command(unsigned char verb, unsigned char option) { return bytes({kIac, verb, option}); }
// Copies by length rather than up to a NUL, so data holding zero bytes still compares whole.
std::string text(const LString& s) { return std::string(s.data(), s.length()); }

// Ctrl+C, given to the parameterised filter as its port key, so IAC IP and IAC BRK turn into this
// one data byte.
const std::string kInterruptKey = "\x03";
// Sent only after the data before it has been handled, so it lands in afterData rather than in
// replies.
const std::string kTimingMarkAnswer = command(kWill, kOptionTimingMark);

// Each expected string is compared with what the single Result holds after all the packets, not
// after each one.
struct Case {
    const char* name;
    std::vector<std::string> packets;  // what the client sends, read by read
    std::string data;                  // what the session gets
    std::string replies;               // sent to the client at once
    std::string afterData;             // sent once the data has been handled
};

// The cases cut commands at each point a read can end: after IAC, after the verb, and inside a
// subnegotiation. One also puts IAC IAC inside a subnegotiation, where it must not be taken as the
// end.
const Case kCases[] = {
    {"plain data passes untouched", {"dir\r\n"}, "dir\r\n", "", ""},
    {"IAC IAC is one 0xFF data byte",
     {"a" + bytes({kIac, kIac}) + "b"},
     "a\xff"
     "b",
     "",
     ""},
    {"Linux telnet's Ctrl+C: IAC IP then IAC DO TIMING-MARK",
     {bytes({kIac, kInterruptProcess}) + command(kDo, kOptionTimingMark)},
     kInterruptKey,
     "",
     kTimingMarkAnswer},
    {"IAC BRK is the interrupt key too", {"x" + bytes({kIac, kBreak}) + "y"}, "x\x03y", "", ""},
    {"are you there gets a visible answer", {bytes({kIac, kAreYouThere})}, "", "\r\n[yes]\r\n", ""},
    {"a late WILL NAWS is refused as at the start", {"ls" + command(kWill, 31) + "\r"}, "ls\r", command(kDont, 31), ""},
    {"a late DO TERMINAL-TYPE is answered with the type",
     {command(kDo, kOptionTerminalType)},
     "",
     command(kWill, kOptionTerminalType) + bytes({kIac, kSb, kOptionTerminalType, kTerminalTypeIs}) + "DEC-VT100" +
         bytes({kIac, kSe}),
     ""},
    {"a subnegotiation split across two reads is skipped whole",
     {"a" + bytes({kIac, kSb, 31, 0, 80}), bytes({0, 24, kIac, kSe}) + "b"},
     "ab",
     "",
     ""},
    {"IAC IAC inside a subnegotiation does not end it",
     {bytes({kIac, kSb, 24, kIac, kIac, kSe, 1, kIac, kSe}) + "z"},
     "z",
     "",
     ""},
    {"a command cut after IAC is completed by the next read",
     {"q" + bytes({kIac}), bytes({kInterruptProcess}) + "r"},
     "q\x03r",
     "",
     ""},
    {"a verb cut from its option is completed by the next read",
     {bytes({kIac, kDo}), bytes({kOptionTimingMark})},
     "",
     "",
     kTimingMarkAnswer},
    {"NOP, GA and data mark vanish", {bytes({kIac, kNop}) + "a" + bytes({kIac, 249, kIac, 242})}, "a", "", ""},
};

// Lets gtest name a failing case by its text rather than print its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TelnetCommandFilterTest : public ::testing::TestWithParam<Case> {};

TEST_P(TelnetCommandFilterTest, SeparatesDataFromCommands)
{
    const Case& c = GetParam();
    // The filter reaches this int through options.supressGA, so it has to live as long as the
    // filter does.
    int supressGA = 0;
    TelnetOptionState options;
    options.supressGA = &supressGA;
    LString key(kInterruptKey.c_str());
    TelnetCommandFilter filter(options, key);
    TelnetCommandFilter::Result result;
    // The split cases expect "ab" and "q\x03r", which only holds if take adds to result rather
    // than clearing it.
    for (const std::string& packet : c.packets) filter.take(packet.data(), static_cast<int>(packet.size()), result);
    EXPECT_EQ(text(result.data), c.data);
    EXPECT_EQ(text(result.replies), c.replies);
    EXPECT_EQ(text(result.afterData), c.afterData);
}

// gtest test names allow only letters, digits and underscores, so every other character of the
// case name is dropped. The cast to unsigned char keeps isalnum defined for bytes above 0x7F.
INSTANTIATE_TEST_SUITE_P(Packets, TelnetCommandFilterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// Sends the same IAC IP through a filter with a three-byte port key and through one with an empty
// key; only the empty key falls back to Ctrl+C.
TEST(TelnetCommandFilter, InterruptIsThePortsKeyOrCtrlCWhenItHasNone)
{
    TelnetOptionState options;
    LString portKey("\x1b[x");
    TelnetCommandFilter withKey(options, portKey);
    TelnetCommandFilter withoutKey(options, LString());
    const std::string ip = bytes({kIac, kInterruptProcess});
    TelnetCommandFilter::Result a, b;
    withKey.take(ip.data(), 2, a);
    withoutKey.take(ip.data(), 2, b);
    EXPECT_EQ(text(a.data), "\x1b[x");
    EXPECT_EQ(text(b.data), "\x03");
}

// A DO SUPPRESS-GO-AHEAD that comes after the opening exchange still writes 1 through the pointer
// and is answered WILL.
TEST(TelnetCommandFilter, DoSuppressGoAheadLaterStillSetsTheSessionsValue)
{
    int supressGA = 0;
    TelnetOptionState options;
    options.supressGA = &supressGA;
    TelnetCommandFilter filter(options, LString());
    TelnetCommandFilter::Result result;
    std::string request = command(kDo, kOptionSuppressGoAhead);
    filter.take(request.data(), 3, result);
    EXPECT_EQ(supressGA, 1);
    EXPECT_EQ(text(result.replies), command(kWill, kOptionSuppressGoAhead));
}

// With the port's echo offer on, the server proposes echo first and takes the
// client's agreement without answering it again.
TEST(TelnetOptions, EchoOfferIsMadeOnceAndItsAnswerIsNotAnsweredAgain)
{
    int supressGA = 0;
    TelnetOptionState options;
    options.supressGA = &supressGA;
    // offerEcho makes the offers begin with WILL ECHO, before WILL SUPPRESS-GO-AHEAD; echoing says
    // the port itself echoes.
    options.offerEcho = true;
    options.echoing = true;
    LString offers;
    appendOptionOffers(options, offers);
    EXPECT_EQ(text(offers), command(kWill, kOptionEcho) + command(kWill, kOptionSuppressGoAhead));

    LString answers;
    // Both DOs answer the server's own offers, so nothing is appended; the suppress go-ahead
    // answer still sets the session's value to 1.
    appendOptionAnswer(kDo, kOptionEcho, options, answers);
    appendOptionAnswer(kDo, kOptionSuppressGoAhead, options, answers);
    EXPECT_EQ(text(answers), "");
    EXPECT_EQ(supressGA, 1);

    // A client that asks again later is told yes, as long as the port echoes.
    appendOptionAnswer(kDo, kOptionEcho, options, answers);
    // Once the offer has had its answer, a fresh DO ECHO is a new request and gets WILL ECHO
    // because echoing is on.
    EXPECT_EQ(text(answers), command(kWill, kOptionEcho));
}

TEST(TelnetOptions, WithoutTheOfferEchoIsRefusedAsAlways)
{
    // Without offerEcho no offers are made, and DO ECHO is refused with DONT even though echoing
    // is set.
    TelnetOptionState options;
    options.echoing = true;
    LString offers, answers;
    appendOptionOffers(options, offers);
    appendOptionAnswer(kDo, kOptionEcho, options, answers);
    EXPECT_EQ(text(offers), "");
    EXPECT_EQ(text(answers), command(kDont, kOptionEcho));
}

}  // namespace
