// Shared terminals through the real Corvd.exe: several telnet clients on
// one port, each a plain TCP client that sees exactly what the server
// sends it.
//
// Every text a test sends is a token that occurs once, so a client's
// transcript says who saw what. Nothing is timed: a client that must not
// have received something is checked only after a later text that went out
// behind it has arrived.

#include "tests/support/ProgramTest.h"
#include "tests/support/UnixShell.h"

#include "tests/support/ProcessCensus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace corvane::testing;

namespace {

using namespace std::chrono_literals;

// "abc" as the server stores it.
constexpr const char* kPasswordDigest = "114110144615637114";

// One client and all it has received.
struct Terminal {
    TcpClient tcp;
    std::string seen;

    bool send(const std::string& text) { return tcp.send(text); }

    // Waits until `token` arrives; true when it did.
    bool waitFor(const std::string& token, Deadline deadline = Deadline(60s))
    {
        std::string got = tcp.receiveUntil(token, deadline);
        seen += got;
        return got.size() >= token.size() && got.compare(got.size() - token.size(), token.size(), token) == 0;
    }

    bool saw(const std::string& token) const { return seen.find(token) != std::string::npos; }
};

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TerminalSessionTest : public ProgramTest {
protected:
    // A terminal port with `portKeys`, the global `comKeys`, one account
    // "alice" and the log on.
    void startServer(const std::string& portKeys, const std::string& comKeys = "policyLocal=(2)")
    {
        portNo = freeTcpPort();
        ASSERT_NE(portNo, 0);
        folder.writeConfig("(com=(logFName=(Corvd.log) logF=(1) " + comKeys + " accounts=(i=(name=(alice) password=(" +
                           kPasswordDigest + ")))) port=(i=(portNo=(" + std::to_string(portNo) +
                           ") portType=(2) openWindowF=(0) " + portKeys + ")))");
        server = &startProgram("Corvd.exe");
    }

    std::string log() { return readFileBytes(folder.file("Corvd.log")); }
    std::string connectedLine() { return "127.0.0.1 がポート " + std::to_string(portNo) + " に接続しました"; }
    std::string disconnectedLine() { return "127.0.0.1 がポート " + std::to_string(portNo) + " から切断しました"; }

    // The first client of a port that lets it in without login: its
    // connection is made, and it types at once. Typing ends the option
    // negotiation (what was typed goes with it), so that its session takes
    // the port before a later client could make a connection of its own.
    void open(Terminal& owner)
    {
        int before = occurrences(log(), connectedLine());
        // The server may still be starting, slowly on a busy machine.
        ASSERT_TRUE(owner.tcp.connect(portNo, Deadline(60s)));
        ASSERT_TRUE(waitUntil([&] { return occurrences(log(), connectedLine()) > before; }));
        ASSERT_TRUE(owner.send("~~~"));
    }

    // A later client: joined once the owner has its marker. Should it have
    // come before the owner's session was ready to be joined, it has a
    // connection of its own (the log says so); it then leaves and comes
    // again. Each time that happens is written out.
    void join(Terminal& joiner, Terminal& owner)
    {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            int connections = occurrences(log(), connectedLine());
            ASSERT_TRUE(joiner.tcp.connect(portNo));
            std::string marker = "<joined" + std::to_string(++markers_) + ">";
            ASSERT_TRUE(joiner.send(marker));
            bool joined = false;
            bool alone = false;
            waitUntil(
                [&] {
                    joined = owner.waitFor(marker, Deadline(200ms));
                    alone = !joined && occurrences(log(), connectedLine()) > connections;
                    return joined || alone;
                },
                Deadline(60s));
            if (joined) return;
            ASSERT_TRUE(alone) << "the owner never had " << marker << ": " << owner.seen;
            std::cerr << marker << " came before the session could be joined; it comes again\n";
            int left = occurrences(log(), disconnectedLine());
            joiner.tcp.close();
            joiner.seen.clear();
            ASSERT_TRUE(waitUntil([&] { return occurrences(log(), disconnectedLine()) > left; }, Deadline(60s)));
        }
        FAIL() << "no join in three attempts";
    }

    // The three clients of most tests: a owner, b and c joined in turn.
    void openThree()
    {
        open(a);
        join(b, a);
        join(c, a);
    }

    // `from` says `token`; every one in `to` must receive it.
    static void say(Terminal& from, const std::string& token, std::initializer_list<Terminal*> to)
    {
        ASSERT_TRUE(from.send(token));
        for (Terminal* receiver : to) ASSERT_TRUE(receiver->waitFor(token)) << token << " in " << receiver->seen;
    }

    int portNo = 0;
    ChildProcess* server = nullptr;
    Terminal a, b, c;

private:
    int markers_ = 0;
};

struct EchoCase {
    const char* name;
    const char* portKeys;
    bool echoFirst, echoSecond, echoThird;
};

void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.portKeys; }

class TerminalEchoTest : public TerminalSessionTest, public testing::WithParamInterface<EchoCase> {};

// Text reaches every other client always, and its own typist only when that
// client's echo setting says so.
TEST_P(TerminalEchoTest, EachClientSeesTheOthersAndItselfOnlyWithEcho)
{
    const EchoCase& row = GetParam();
    startServer(row.portKeys);
    openThree();
    say(a, "<a>", {&b, &c});
    say(b, "<b>", {&a, &c});
    say(c, "<c>", {&a, &b});
    // Behind every echo above, so it has arrived if it was sent.
    say(a, "<fence-a>", {&b, &c});
    say(b, "<fence-b>", {&a, &c});

    EXPECT_EQ(a.saw("<a>"), row.echoFirst) << a.seen;
    EXPECT_EQ(b.saw("<b>"), row.echoSecond) << b.seen;
    EXPECT_EQ(c.saw("<c>"), row.echoThird) << c.seen;
}

INSTANTIATE_TEST_SUITE_P(Settings, TerminalEchoTest,
                         testing::Values(EchoCase{"Defaults", "echoF=(1) echoF1=(0) echoF2=(0)", false, false, true},
                                         EchoCase{"OwnSettings", "echoF=(0) echoF1=(1) echoF2=(1)", true, true, false},
                                         EchoCase{"CopiedDefaults", "echoF=(1) copyDefault1=(1) copyDefault2=(1)", true,
                                                  true, true},
                                         EchoCase{"FirstCopiesOnly", "echoF=(0) echoF1=(1) echoF2=(1) copyDefault1=(1)",
                                                  false, true, false}),
                         [](const testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

struct LineEndCase {
    const char* name;
    const char* portKeys;
    const char* arrives;
};

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.portKeys; }

class TerminalLineEndTest : public TerminalSessionTest, public testing::WithParamInterface<LineEndCase> {};

// A lone CR reaches the others as CR LF when the port converts, unchanged
// when it does not; a CR LF stays as it is.
TEST_P(TerminalLineEndTest, LoneCrArrivesAsCrLfOnlyWhenThePortConverts)
{
    startServer(GetParam().portKeys);
    open(a);
    join(b, a);
    ASSERT_TRUE(a.send("x\ry\r\nz\r<end>"));
    EXPECT_EQ(b.tcp.receiveUntil("<end>", Deadline(60s)), GetParam().arrives);
}

INSTANTIATE_TEST_SUITE_P(Conversion, TerminalLineEndTest,
                         testing::Values(LineEndCase{"On", "crlfCnvF=(1)", "x\r\ny\r\nz\r\n<end>"},
                                         LineEndCase{"Off", "crlfCnvF=(0)", "x\ry\r\nz\r<end>"}),
                         [](const testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

// A joining client's telnet commands are answered, not passed on: the
// others see only its text.
TEST_F(TerminalSessionTest, TelnetCommandsOfAJoiningClientReachNobody)
{
    startServer("");
    open(a);
    join(b, a);
    // IAC DO SUPPRESS-GO-AHEAD in front of the text.
    ASSERT_TRUE(b.send(std::string("\xFF\xFD\x03<hello>")));
    EXPECT_EQ(a.tcp.receiveUntil("<hello>", Deadline(60s)), "<hello>");
}

// The session belongs to its first client: the others may come and go,
// but when the first one leaves, everybody is dropped and the connection
// ends.
TEST_F(TerminalSessionTest, SecondLeavingKeepsTheOthersFirstLeavingEndsAll)
{
    startServer("");
    openThree();
    b.tcp.close();
    say(a, "<after-b-a>", {&c});
    say(c, "<after-b-c>", {&a});

    a.tcp.close();
    c.tcp.receiveUntilClosed(Deadline(60s));
    EXPECT_TRUE(c.tcp.closedByPeer());
    ASSERT_TRUE(waitForFileContaining(folder.file("Corvd.log"), disconnectedLine(), Deadline(60s)));
    EXPECT_EQ(occurrences(log(), connectedLine()), 1) << "the others joined without a connection";
    EXPECT_EQ(occurrences(log(), disconnectedLine()), 1);
}

// The first client logs in; the others join its session without ever
// being asked.
TEST_F(TerminalSessionTest, JoiningClientsNeedNoLoginWhileTheFirstNeededOne)
{
    startServer("", "policyLocal=(1)");
    ASSERT_TRUE(a.tcp.connect(portNo, Deadline(60s)));
    ASSERT_TRUE(a.waitFor("login: "));
    ASSERT_TRUE(a.send("alice\r\n"));
    ASSERT_TRUE(a.waitFor("password: "));
    ASSERT_TRUE(a.send("abc\r\n"));
    join(b, a);
    join(c, a);
    say(b, "<b>", {&a, &c});
    EXPECT_FALSE(b.saw("login")) << b.seen;
    EXPECT_FALSE(c.saw("login")) << c.seen;
    EXPECT_EQ(occurrences(log(), connectedLine()), 1);
}

// A flood from one client takes its turns like any other text: what a
// second client says meanwhile reaches the third before the flood is over,
// and nobody loses a byte.
TEST_F(TerminalSessionTest, FloodFromOneClientDoesNotStarveTheOthers)
{
    startServer("crlfCnvF=(0)");
    openThree();
    std::string flood;
    for (int line = 0; flood.size() < 40000; ++line) flood += "flood " + std::to_string(line) + "\r\n";
    flood += "<flood-end>";

    std::thread flooder([&] { a.send(flood); });
    ASSERT_TRUE(b.waitFor("flood 0\r\n"));
    ASSERT_TRUE(b.send("<b>"));
    std::string beforeB = c.tcp.receiveUntil("<b>", Deadline(120s));
    std::string afterB = c.tcp.receiveUntil("<flood-end>", Deadline(120s));
    flooder.join();
    ASSERT_TRUE(b.waitFor("<flood-end>", Deadline(120s)));

    ASSERT_GE(beforeB.size(), 3u);
    EXPECT_EQ(beforeB.substr(beforeB.size() - 3), "<b>");
    EXPECT_LT(beforeB.size(), flood.size()) << "the second client had to wait for the whole flood";
    // The flood arrives whole around the one text that went between.
    std::string floodAtC = c.seen + beforeB.substr(0, beforeB.size() - 3) + afterB;
    size_t joinedMarker = floodAtC.find("flood 0\r\n");
    ASSERT_NE(joinedMarker, std::string::npos);
    EXPECT_EQ(floodAtC.substr(joinedMarker), flood);
    EXPECT_EQ(b.seen.substr(b.seen.find("flood 0\r\n")), flood);
}

// A client that sends a marker and then reads nothing until told to. It
// runs natively (perl, which every Debian has), because what makes it fill
// up quickly cannot be set from Windows: a small receive buffer and a
// small segment size, which keep the server's side of the connection from
// growing its own buffer to megabytes. Once told, it writes all it
// receives to a file.
class SilentClient {
public:
    explicit SilentClient(const TestFolder& folder)
        : folder_(folder), go_(folder.file("silent.go")), got_(folder.file("silent.got"))
    {
    }

    bool connect(int port, const std::string& marker)
    {
        std::string program =
            "use Socket qw(:all); alarm 300;\n"
            "socket(my $s, PF_INET, SOCK_STREAM, IPPROTO_TCP) or die;\n"
            "setsockopt($s, SOL_SOCKET, SO_RCVBUF, pack('i', 1024));\n"
            "setsockopt($s, IPPROTO_TCP, TCP_MAXSEG, pack('i', 88));\n"
            "connect($s, pack_sockaddr_in(" +
            std::to_string(port) +
            ", inet_aton('127.0.0.1'))) or die;\n"
            "syswrite($s, '" +
            marker +
            "');\n"
            "select(undef, undef, undef, 0.05) until -e '" +
            unixPath(go_) +
            "';\n"
            "open(my $out, '>', '" +
            unixPath(got_) +
            "') or die; binmode $out;\n"
            "$out->autoflush(1);\n"
            "while (sysread($s, my $chunk, 65536)) { print $out $chunk; }\n";
        folder_.writeFile("silent.pl", program);
        return runUnixScript(folder_.path(), "perl '" + unixPath(folder_.file("silent.pl")) + "' &");
    }

    // From now on it reads.
    void startReading() { folder_.writeFile("silent.go", ""); }
    bool received(const std::string& token, Deadline deadline) { return waitForFileContaining(got_, token, deadline); }
    std::string all() { return readFileBytes(got_); }

private:
    const TestFolder& folder_;
    std::string go_;
    std::string got_;
};

// A client that stops reading loses what it cannot take after the allowed
// attempts, but holds up nobody: the others get all of a long text, and
// the silent client, once it reads again, is still in the session.
TEST_F(TerminalSessionTest, ClientThatNeverReadsDoesNotStallTheOthers)
{
    startServer("crlfCnvF=(0)");
    open(a);
    join(b, a);
    SilentClient silent(folder);
    ASSERT_TRUE(silent.connect(portNo, "<silent>"));
    ASSERT_TRUE(a.waitFor("<silent>"));

    std::string text;
    for (int line = 0; text.size() < 80000; ++line) text += "line " + std::to_string(line) + "\r\n";
    text += "<text-end>";
    std::thread typist([&] { a.send(text); });
    ASSERT_TRUE(b.waitFor("<text-end>", Deadline(110s)));
    typist.join();
    EXPECT_EQ(b.seen.substr(b.seen.find("line 0\r\n")), text);

    // What was sent while its buffers were still full is lost too, so the
    // others keep talking until a text of theirs reaches it.
    silent.startReading();
    bool reached = false;
    for (int n = 1; n <= 5 && !reached; ++n) {
        std::string token = "<after" + std::to_string(n) + ">";
        say(a, token, {&b});
        reached = silent.received(token, Deadline(10s));
    }
    EXPECT_TRUE(reached) << silent.all().size() << " bytes";
    std::string got = silent.all();
    EXPECT_LT(got.size(), text.size()) << "the silent client got everything: nothing was given up";
    EXPECT_NE(got.find("line 0\r\n"), std::string::npos) << "it had the text's beginning";
}

// Thirty clients that join, talk and leave at random (the first one too,
// which drops everybody) leave the server with no thread or handle more
// than it had before them, and the port takes a new session afterwards.
// Clients that leave must be let go of at once: a session that kept them
// until their turn came round spent its passes retrying writes to them, and
// gathered the gone faster than it dropped them.
TEST_F(TerminalSessionTest, ThirtyClientsComingAndGoingLeaveNothingBehind)
{
    constexpr int kClients = 30;
    // Most of a minute: ctest gives a test two, and a failure must be told
    // within them.
    constexpr auto kChurn = 45s;
    constexpr int kHandleSlack = 20;
    startServer("");
    // One session first, so that what the system sets up once for a socket
    // server is not taken for a leak.
    {
        Terminal owner, other;
        open(owner);
        join(other, owner);
    }
    ASSERT_TRUE(waitUntil([&] { return occurrences(log(), disconnectedLine()) == 1; }, Deadline(60s)));
    const int threadsBefore = threadCountOf(server->pid());
    const int handlesBefore = handleCountOf(server->pid());
    ASSERT_GT(threadsBefore, 0);
    ASSERT_GT(handlesBefore, 0);

    const unsigned seed = 18;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<TcpClient>> clients(kClients);
    int step = 0;
    for (Deadline churn(kChurn); !churn.passed(); ++step) {
        // Everybody reads what came, and notices being dropped.
        for (auto& client : clients) {
            if (!client) continue;
            client->receiveUntilClosed(Deadline(0ms));
            if (client->closedByPeer()) client.reset();
        }
        auto& client = clients[random() % kClients];
        if (!client) {
            client = std::make_unique<TcpClient>();
            ASSERT_TRUE(client->connect(portNo));
        } else if (random() % 4 == 0) {
            client.reset();
        } else {
            client->send("<" + std::to_string(step) + ">\r");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
    }
    clients.clear();
    // A client that connected just before it left may still wait in the
    // listen queue, to be taken (and logged) after the counts below agree;
    // it would then pass for the next owner, and the next owner for a
    // joiner that came too early. Clients are taken in order, so once a
    // probe's Telnet command is answered, everyone before it has been taken.
    const std::string offer = {'\xFF', '\xFB', 99};    // IAC WILL 99, an option nobody has
    const std::string refusal = {'\xFF', '\xFE', 99};  // IAC DONT 99
    Deadline queueTaken(60s);
    for (bool answered = false; !answered;) {
        ASSERT_FALSE(queueTaken.passed()) << "the listen queue was never taken";
        TcpClient probe;
        ASSERT_TRUE(probe.connect(portNo));
        ASSERT_TRUE(probe.send(offer));
        answered = probe.receiveUntil(refusal, Deadline(5s)).find(refusal) != std::string::npos;
    }

    ASSERT_TRUE(waitUntil(
        [&] {
            std::string all = log();
            return occurrences(all, connectedLine()) == occurrences(all, disconnectedLine());
        },
        Deadline(20s)))
        << "a connection did not end";
    // Wine keeps a few handles of its own when sockets come and go in
    // numbers; a socket left behind would show as several, and as a thread.
    int threadsAfter = 0, handlesAfter = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            threadsAfter = threadCountOf(server->pid());
            handlesAfter = handleCountOf(server->pid());
            return threadsAfter <= threadsBefore && handlesAfter <= handlesBefore + kHandleSlack;
        },
        Deadline(20s)))
        << threadsBefore << " threads before, " << threadsAfter << " after; " << handlesBefore << " handles before, "
        << handlesAfter << " after " << step << " steps";

    Terminal owner, other;
    open(owner);
    join(other, owner);
    say(other, "<still-served>", {&owner});
}

}  // namespace

// The owner leaves and somebody comes at once: the session is ending, and
// the newcomer must get a session (and a login) of its own rather than be
// taken in by one that is about to drop it.
TEST_F(TerminalSessionTest, AClientComingJustAfterTheOwnerLeftGetsASessionOfItsOwn)
{
    startServer("echoF1=(1)", "policyLocal=(1)");
    auto owner = std::make_unique<Terminal>();
    ASSERT_TRUE(owner->tcp.connect(portNo, Deadline(60s)));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(owner->waitFor("login: ")) << "round " << round << ": " << owner->seen;
        ASSERT_TRUE(owner->send("alice\r\nabc\r\n"));
        // Its own text comes back once its session runs.
        std::string ready = "<ready" + std::to_string(round) + ">";
        ASSERT_TRUE(owner->send(ready));
        ASSERT_TRUE(owner->waitFor(ready)) << owner->seen;
        auto newcomer = std::make_unique<Terminal>();
        owner->tcp.close();
        ASSERT_TRUE(newcomer->tcp.connect(portNo));
        owner = std::move(newcomer);
    }
    ASSERT_TRUE(owner->waitFor("login: ")) << owner->seen;
}
