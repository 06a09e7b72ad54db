// The shared terminal as the operator sees it: what its communication
// window shows for each client, and the connection's byte counters. A real
// listen port and real TCP clients, with the stand-in main window of the
// port tests. (What the clients see of each other is tested against the
// real program, in tests/.)

#include "server/tests/PortTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "foundation/network/LSocket.h"
#include "tests/support/Deadline.h"
#include "server/ports/Connection.h"
#include "server/ports/ListenPort.h"
#include "server/app/ServerShutdown.h"
#include "server/sessions/TerminalSession.h"

namespace corvane {
namespace {

using testing::FakeCommWindow;
using testing::FakeServerWindow;
using testing::kTestDeadlineMs;
using testing::TcpClient;
using testing::waitUntil;

// The styles told apart by colour.
constexpr COLORREF kFirstColor = 0x000001;
constexpr COLORREF kSecondColor = 0x000002;
constexpr COLORREF kStdoutColor = 0x000003;
constexpr COLORREF kStdinColor = 0x000004;

class TerminalSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAcceptPause(0);
        registerServerWindow(&window);
    }

    void TearDown() override
    {
        port_.reset();
        disconnectAll();
        EXPECT_TRUE(waitForConnectionsToEnd(kTestDeadlineMs));
        withdrawServerWindow();
        setAcceptPause(100);
    }

    // A terminal port with a communication window for each connection, the
    // styles in their colours, and `configure` applied.
    int openPort(const std::function<void(PortRecord&)>& configure)
    {
        int portNo = testing::freeTcpPort();
        record = new PortRecord;
        record->portNo = portNo;
        record->portType = kPortTerminal;
        record->openWindowF = 1;
        record->font1st.color.setRgb(kFirstColor);
        record->font2nd.color.setRgb(kSecondColor);
        record->fontStdout.color.setRgb(kStdoutColor);
        record->fontStdin.color.setRgb(kStdinColor);
        configure(*record);
        config.appendPort(record);
        port_ = std::make_unique<ListenPort>(config, record);
        return portNo;
    }

    Connection* session()
    {
        LLock hold(record->lock);
        return record->terminalSession;
    }

    // The first client, once its session runs and can be joined.
    void startSession(TcpClient& owner, int portNo)
    {
        ASSERT_TRUE(owner.connect(portNo));
        ASSERT_TRUE(waitUntil([&] { return session() != nullptr; }, kTestDeadlineMs));
    }

    // A later client, once the owner has had a marker from it.
    void join(TcpClient& client, TcpClient& owner, int portNo, const std::string& marker)
    {
        ASSERT_TRUE(client.connect(portNo));
        ASSERT_TRUE(client.send(marker));
        ASSERT_EQ(owner.receiveUntil(marker), marker);
    }

    // Sends `text` from one client and waits until `witness` has it (as
    // `arrives`, behind whatever it had not read yet).
    static void say(TcpClient& from, const std::string& text, TcpClient& witness, const std::string& arrives)
    {
        ASSERT_TRUE(from.send(text));
        std::string got = witness.receiveUntil(arrives);
        ASSERT_GE(got.size(), arrives.size()) << got;
        ASSERT_EQ(got.substr(got.size() - arrives.size()), arrives);
    }

    FakeCommWindow* commWindow()
    {
        auto made = window.madeWindows();
        return made.empty() ? nullptr : made.front();
    }

    ServerConfig config{"unused.cfg"};
    FakeServerWindow window;
    PortRecord* record = nullptr;

private:
    std::unique_ptr<ListenPort> port_;
};

struct DisplayCase {
    const char* name;
    std::function<void(PortRecord&)> configure;
    std::vector<FakeCommWindow::Shown> shown;
    uint32_t inputBytes;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class TerminalDisplayTest : public TerminalSessionTest, public ::testing::WithParamInterface<DisplayCase> {};

// Three clients each say something; the window shows each in its sender's
// style. Only the first client's input counts, and only while the window
// shows text; what goes to the first client always counts.
TEST_P(TerminalDisplayTest, EachClientIsShownInItsStyleAndOnlyTheFirstCounts)
{
    const DisplayCase& row = GetParam();
    int portNo = openPort([&](PortRecord& r) {
        r.echoF = 0;
        row.configure(r);
    });
    TcpClient first, second, third;
    startSession(first, portNo);
    join(second, first, portNo, "[j2]");
    join(third, first, portNo, "[j3]");

    say(first, "a\r", second, "a\r\n");
    say(second, "b", first, "b");
    say(third, "c", first, "c");

    FakeCommWindow* shownIn = commWindow();
    ASSERT_NE(shownIn, nullptr);
    std::vector<FakeCommWindow::Shown> shown;
    for (const auto& entry : shownIn->shownSoFar()) {
        if (entry.text.find("[j") == std::string::npos && entry.text.find("5B 6A") == std::string::npos)
            shown.push_back(entry);
    }
    EXPECT_EQ(shown.size(), row.shown.size());
    for (size_t i = 0; i < shown.size() && i < row.shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, row.shown[i].text) << i;
        EXPECT_EQ(shown[i].color, row.shown[i].color) << i;
    }

    Connection* connection = session();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->inputBytes.load(), row.inputBytes);
    // The two markers, "b" and "c" went to the first client.
    EXPECT_EQ(connection->outputBytes.load(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TerminalDisplayTest,
    ::testing::Values(DisplayCase{"OwnStyles",
                                  [](PortRecord&) {},
                                  {{"a\r\n", kFirstColor}, {"b", kSecondColor}, {"c", kStdoutColor}},
                                  2},
                      DisplayCase{"CopiedDefaults",
                                  [](PortRecord& r) {
                                      r.copyDefault1 = 1;
                                      r.copyDefault2 = 1;
                                      r.flag1st = 0;
                                      r.flag2nd = 0;
                                  },
                                  {{"a\r\n", kStdoutColor}, {"b", kStdoutColor}, {"c", kStdoutColor}},
                                  2},
                      DisplayCase{"OwnSwitchesOff",
                                  [](PortRecord& r) {
                                      r.flag1st = 0;
                                      r.flag2nd = 0;
                                  },
                                  {{"c", kStdoutColor}},
                                  2},
                      DisplayCase{"DefaultSwitchOff",
                                  [](PortRecord& r) {
                                      r.flagStdout = 0;
                                      r.copyDefault1 = 1;
                                  },
                                  {{"b", kSecondColor}},
                                  2},
                      DisplayCase{"Hexadecimal",
                                  [](PortRecord& r) { r.binaryDspF = 1; },
                                  {{"61 0D ", kFirstColor}, {"62 ", kSecondColor}, {"63 ", kStdoutColor}},
                                  0}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// CR becomes CR LF; an LF that follows a CR in the client's next read is
// not doubled; other bytes pass unchanged.
TEST(TerminalClientTest, LineEndsBecomeCrLfAcrossReads)
{
    struct {
        std::vector<std::string> reads;
        std::string converted;
    } rows[] = {
        {{"a\rb"}, "a\r\nb"},
        {{"a\r\nb"}, "a\r\nb"},
        {{"\r\r\n\n"}, "\r\n\r\n\n"},
        {{"a\r", "\nb"}, "a\r\nb"},
        {{"a\r", "\n\n"}, "a\r\n\n"},
        {{"a\r", "b\r", "\r"}, "a\r\nb\r\n\r\n"},
        {{"a\r", "x", "\n"}, "a\r\nx\n"},
        {{std::string("a\r\0", 3)}, std::string("a\r\n\0", 4)},
    };
    for (const auto& row : rows) {
        TerminalClient client(new LSocket, nullptr, kClientBytesAsTheyAre);
        std::string all;
        for (const std::string& read : row.reads) {
            LString text(read.data(), static_cast<int>(read.size()));
            client.convertLineEnds(text);
            all.append(text.data(), static_cast<size_t>(text.length()));
        }
        EXPECT_EQ(all, row.converted) << row.reads.front();
    }
}

}  // namespace
}  // namespace corvane
