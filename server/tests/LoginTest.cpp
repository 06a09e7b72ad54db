/*
 * Tests the telnet server's access check and login dialogue. `zonePolicy` picks the local,
 * intranet or internet policy from the peer's address, the server's own address and the subnet
 * mask. `checkAccess` then refuses, lets through or runs `login`. The `login` dialogue matches a
 * name and password against the account list, or against a Windows logon function when
 * `ntSecurityF` is set. Most cases drive `login` through a `ScriptedPeer` and compare every byte
 * the server wrote. The last group runs it over a real socket pair on its own thread, to show that
 * only the client leaving or a stop request ends the wait.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "foundation/reporting/ErrorReporter.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/SocketPair.h"
#include "tests/support/Deadline.h"
#include "tests/support/FunctionThread.h"
#include "server/telnet/Login.h"
#include "server/config/PasswordDigest.h"
#include "server/tests/ScriptedPeer.h"

using namespace corvane;
using corvane::testing::CapturedErrors;
using corvane::testing::FunctionThread;
using corvane::testing::ScriptedPeer;
using corvane::testing::SocketPair;
using corvane::testing::waitUntil;

namespace {

constexpr WindowsPlatform kWindows10 = {false, 10};

constexpr uint32_t kOwnAddress = 0xC0A8010A;     // 192.168.1.10
constexpr uint32_t kNeighbour = 0xC0A8014D;      // 192.168.1.77
constexpr uint32_t kOtherSubnet = 0xC0A8020A;    // 192.168.2.10
constexpr uint32_t kFarAway = 0x0A000001;        // 10.0.0.1
constexpr uint32_t kLoopback = 0x7F000001;       // 127.0.0.1
constexpr uint32_t kOtherLoopback = 0x7F000002;  // 127.0.0.2

// Zero is the time-out the caller had set on the stream; each dialogue test checks that `login`
// puts it back afterwards.
constexpr int kCallersTimeout = 0;  // a socket's own default
// Returned by `accountIndex` when no listed account has the result's id, `RecordId::kNone`
// included.
constexpr int kNoAccount = -1;

// What the server sends around the client's input.
const std::string kStart = "\r\n";
const std::string kLogin = "login: ";
const std::string kPassword = "password: ";
const std::string kEnd = "\r\n";
const std::string kBadName = "incorrect login name\r\n\r\n";
const std::string kBadPassword = "incorrect password\r\n\r\n";

// One round of the dialogue as the client sees it with echo on: the name
// comes back as typed, the password never does.
std::string round(const std::string& echoedName) { return kLogin + echoedName + kEnd + kPassword + kEnd; }
// Enter on an empty name gets no password prompt: the server ends the line and the dialogue stops.
std::string emptyNameRound() { return kLogin + kEnd; }

// Builds the string from data and length, so embedded NUL bytes survive the comparison.
std::string text(const LString& s) { return std::string(s.data(), s.length()); }

class LoginTest : public ::testing::Test {
protected:
    // The local zone asks for a login because `requestFor` defaults the peer to loopback. The
    // accounts sit at indices 0 to 4: alice, abd, guest, dup, dup. The two "dup" entries test
    // which of them wins, and guest has an empty password.
    LoginTest() : settings(kWindows10), record(kWindows10)
    {
        settings.policyLocal = kPolicyLogin;
        addAccount("alice", "secret");
        addAccount("abd", "pw");
        addAccount("guest", "");
        addAccount("dup", "one");
        addAccount("dup", "two");
    }

    void addAccount(const char* name, const char* password)
    {
        auto* account = new AccountRecord;
        account->name = name;
        account->password = password;
        // Replaces the plain password with its digest in place, so the stored account looks like
        // one read from the configuration.
        passwordDigest(account->password);
        settings.accounts.append(account);
    }

    // The local address is always `kOwnAddress`, so the zone depends only on `peer` and the
    // settings' subnet mask.
    AccessRequest requestFor(LStream* client, uint32_t peer = kLoopback)
    {
        AccessRequest request;
        request.client = client;
        request.peerAddress = peer;
        request.localAddress = kOwnAddress;
        request.settings = &settings;
        request.record = &record;
        return request;
    }

    // Maps the id in a `LoginResult` back to its position in `settings.accounts`, so the cases can
    // name accounts by index.
    int accountIndex(uint32_t accountId)
    {
        for (int i = 0; i < settings.accountCount(); ++i)
            if (settings.accountAt(i)->id.value() == accountId) return i;
        return kNoAccount;
    }

    Settings settings;
    PortRecord record;
};

// ---- zones ---------------------------------------------------------------

struct ZoneCase {
    const char* name;
    uint32_t peer;
    uint32_t subnetMask;
    int expected;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ZonePolicy : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZonePolicy, ClassifiesThePeerByTheServersAddress)
{
    const ZoneCase& c = GetParam();
    Settings settings(kWindows10);
    // Three different values, so the result names the zone.
    settings.policyLocal = kPolicyAllowed;
    settings.policyIntra = kPolicyLogin;
    settings.policyInter = kPolicyForbidden;
    settings.subnetMask = c.subnetMask;

    EXPECT_EQ(zonePolicy(c.peer, kOwnAddress, settings), c.expected);
}

constexpr uint32_t kClassC = 0xFFFFFF00;

// The lambda names each instance after its case, so a failure reports "SameSubnetIsIntranet"
// rather than a bare index.
INSTANTIATE_TEST_SUITE_P(
    Login, ZonePolicy,
    ::testing::Values(ZoneCase{"OwnAddressIsLocal", kOwnAddress, kClassC, kPolicyAllowed},
                      ZoneCase{"LoopbackIsLocalOutsideTheSubnet", kLoopback, kClassC, kPolicyAllowed},
                      ZoneCase{"OnlyThatLoopbackAddressIsLocal", kOtherLoopback, kClassC, kPolicyForbidden},
                      ZoneCase{"SameSubnetIsIntranet", kNeighbour, kClassC, kPolicyLogin},
                      ZoneCase{"NeighbouringSubnetIsInternet", kOtherSubnet, kClassC, kPolicyForbidden},
                      ZoneCase{"FarAwayIsInternet", kFarAway, kClassC, kPolicyForbidden},
                      ZoneCase{"MaskZeroMakesEveryRemoteIntranet", kFarAway, 0, kPolicyLogin},
                      ZoneCase{"MaskZeroKeepsLoopbackLocal", kLoopback, 0, kPolicyAllowed},
                      ZoneCase{"FullMaskLeavesOnlyTheServer", kNeighbour, 0xFFFFFFFF, kPolicyForbidden},
                      ZoneCase{"WiderMaskTakesInTheNextSubnet", kOtherSubnet, 0xFFFF0000, kPolicyLogin}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST(ZonePolicy, ValueNoDialogCanMakeAsksForALogin)
{
    Settings settings(kWindows10);
    // Policy values outside the three known ones must fall back to asking for a login, never to
    // letting the client in.
    for (int damaged : {3, 7, -1}) {
        settings.policyInter = damaged;
        EXPECT_EQ(zonePolicy(kFarAway, kOwnAddress, settings), kPolicyLogin) << damaged;
    }
}

// ---- the access step ---------------------------------------------------------

TEST_F(LoginTest, ForbiddenZoneIsToldSoAndReadFromNever)
{
    // A forbidden zone gets one line and the connection is never read: `readTimeouts`, one entry
    // per read, stays empty.
    settings.policyLocal = kPolicyForbidden;
    ScriptedPeer peer({"alice\r\n", "secret\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_FALSE(checkAccess(requestFor(&peer), result));

    EXPECT_EQ(peer.written, "forbidden\r\n");
    EXPECT_TRUE(peer.readTimeouts.empty());
}

TEST_F(LoginTest, AllowedZoneGoesOnWithoutAWord)
{
    settings.policyLocal = kPolicyAllowed;
    ScriptedPeer peer({"ls\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_TRUE(checkAccess(requestFor(&peer), result));

    EXPECT_EQ(peer.written, "");
    // Nothing is read, so the first command the client typed reaches the session untouched.
    EXPECT_TRUE(peer.readTimeouts.empty()) << "what the client typed is left for the session";
    EXPECT_TRUE(result.loginName.empty());
    EXPECT_EQ(result.accountId, RecordId::kNone);
    EXPECT_FALSE(result.token.valid());
}

TEST_F(LoginTest, LoginZoneRunsTheDialogue)
{
    settings.policyLocal = kPolicyAllowed;
    // The peer `kFarAway` falls under `policyInter`. Only that policy is set to login, so the
    // transcript proves the zone check chose it.
    settings.policyInter = kPolicyLogin;
    ScriptedPeer peer({"alice\r\n", "secret\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_TRUE(checkAccess(requestFor(&peer, kFarAway), result));

    EXPECT_EQ(peer.written, kStart + round("alice"));
    EXPECT_STREQ(result.loginName.c_str(), "alice");
}

// ---- the dialogue with the server's own accounts --------------------------

struct DialogueCase {
    const char* name;
    std::vector<std::string> packets;  // as the client sent them
    std::string transcript;            // all the server sent
    bool succeeds;
    std::string loginName;
    int account;  // index in the list, or kNoAccount
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

// Takes the accounts and helpers of `LoginTest` and the parameter interface of gtest, so each case
// runs against the same five accounts.
class Dialogue : public LoginTest, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(Dialogue, AnswersLikeThis)
{
    const DialogueCase& c = GetParam();
    ScriptedPeer peer(c.packets, kCallersTimeout);
    LoginResult result;

    EXPECT_EQ(login(requestFor(&peer), result), c.succeeds);

    EXPECT_EQ(peer.written, c.transcript);
    EXPECT_EQ(text(result.loginName), c.loginName);
    EXPECT_EQ(accountIndex(result.accountId), c.account);
    EXPECT_FALSE(result.token.valid());
    EXPECT_EQ(peer.getTimeout(), kCallersTimeout) << "the caller's time-out is restored";
    // Every read during the dialogue must wait without a limit (-1). The caller's own time-out
    // comes back only after `login` returns.
    for (int t : peer.readTimeouts) EXPECT_EQ(t, -1) << "a person at the prompt may take his time";
}

// Each case lists the packets the client sends, everything the server answers and the expected
// outcome. The index, where one is given, points into the fixture's account list. A failed attempt
// is followed by another prompt, and an empty name ends the dialogue with failure.
INSTANTIATE_TEST_SUITE_P(
    Login, Dialogue,
    ::testing::Values(
        DialogueCase{"RightPassword", {"alice\r\n", "secret\r\n"}, kStart + round("alice"), true, "alice", 0},
        DialogueCase{"WrongPasswordThenRight",
                     {"alice\r\n", "wrong\r\n", "alice\r\n", "secret\r\n"},
                     kStart + round("alice") + kBadPassword + round("alice"),
                     true,
                     "alice",
                     0},
        DialogueCase{"EmptyPasswordIsWrongForAnAccountThatHasOne",
                     {"alice\r\n", "\r\n", "\r\n"},
                     kStart + round("alice") + kBadPassword + emptyNameRound(),
                     false,
                     "",
                     kNoAccount},
        DialogueCase{"UnknownNameThenEnterOnAnEmptyName",
                     {"bob\r\n", "secret\r\n", "\r\n"},
                     kStart + round("bob") + kBadName + emptyNameRound(),
                     false,
                     "",
                     kNoAccount},
        DialogueCase{"NamesAreCaseSensitive",
                     {"Alice\r\n", "secret\r\n", "\r\n"},
                     kStart + round("Alice") + kBadName + emptyNameRound(),
                     false,
                     "",
                     kNoAccount},
        DialogueCase{"AccountWithoutPasswordTakesAnything",
                     {"guest\r\n", "whatever\r\n"},
                     kStart + round("guest"),
                     true,
                     "guest",
                     2},
        DialogueCase{
            "AccountWithoutPasswordTakesNothing", {"guest\r\n", "\r\n"}, kStart + round("guest"), true, "guest", 2},
        DialogueCase{"FirstAccountOfTheNameDecides",
                     {"dup\r\n", "two\r\n", "dup\r\n", "one\r\n"},
                     kStart + round("dup") + kBadPassword + round("dup"),
                     true,
                     "dup",
                     3},
        DialogueCase{
            "BackspacesEditNameAndPassword", {"abc\bd\r\n", "pq\x7Fw\r\n"}, kStart + round("abc\bd"), true, "abd", 1},
        DialogueCase{"CrNulLineEnds",
                     {std::string("alice\r\0", 7), std::string("secret\r\0", 8)},
                     kStart + round("alice"),
                     true,
                     "alice",
                     0},
        DialogueCase{"CrLfInOneBurstDoesNotEndThePasswordEarly",
                     {"alice\r\nsecret\r\n"},
                     kStart + round("alice"),
                     true,
                     "alice",
                     0},
        DialogueCase{"LfAloneEndsALine", {"alice\n", "secret\n"}, kStart + round("alice"), true, "alice", 0},
        DialogueCase{"EnterOnAnEmptyNameEndsWithoutAMessage",
                     {"\r\n", "alice\r\n", "secret\r\n"},
                     kStart + emptyNameRound(),
                     false,
                     "",
                     kNoAccount},
        DialogueCase{"ClientGoneWhileTypingTheName", {"ali"}, kStart + kLogin + "ali" + kEnd, false, "", kNoAccount},
        DialogueCase{"ClientGoneAtThePassword", {"alice\r\n", "sec"}, kStart + round("alice"), false, "", kNoAccount},
        DialogueCase{"ClientGoneAfterAFailure",
                     {"bob\r\n", "x\r\n"},
                     kStart + round("bob") + kBadName + kLogin + kEnd,
                     false,
                     "",
                     kNoAccount}),
    [](const ::testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

// With `echoF` cleared the name is not echoed either. The prompts and line ends are still sent.
TEST_F(LoginTest, NameIsNotEchoedWhenThePortSaysNo)
{
    record.echoF = 0;
    ScriptedPeer peer({"alice\r\n", "secret\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_TRUE(login(requestFor(&peer), result));

    EXPECT_EQ(peer.written, kStart + kLogin + kEnd + kPassword + kEnd);
}

TEST_F(LoginTest, BackspacesAreThoseOfThePort)
{
    // After `decodeKeys`, "#" is the erase key. "abx#d" becomes "abd", which matches, but the BS
    // in "pw\b" stays a byte, so the password is wrong. The closing empty name then ends the
    // login.
    record.bsCode = "#";
    record.decodeKeys();
    ScriptedPeer peer({"abx#d\r\n", "pw\b\r\n", "\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_FALSE(login(requestFor(&peer), result));

    // The name matched by "#"; the BS in the password is an ordinary byte now.
    EXPECT_EQ(peer.written, kStart + round("abx#d") + kBadPassword + emptyNameRound());
}

TEST_F(LoginTest, AccountsMayComeFromTheServersOwnList)
{
    // The session's copy has other accounts than the server's list: the
    // account configuration mode must edit the server's.
    Settings server(kWindows10);
    auto* live = new AccountRecord;
    live->name = "carol";
    live->password = "new";
    passwordDigest(live->password);
    server.accounts.append(live);
    ScriptedPeer peer({"alice\r\n", "secret\r\n", "carol\r\n", "new\r\n"}, kCallersTimeout);
    AccessRequest request = requestFor(&peer);
    // `request.accounts` overrides the session's settings as the place to look up names. "alice"
    // exists only in the session copy, so it gets "incorrect login name", while "carol" from the
    // server's list logs in with that account's id.
    request.accounts = &server;
    LoginResult result;

    EXPECT_TRUE(login(request, result));

    EXPECT_EQ(peer.written, kStart + round("alice") + kBadName + round("carol"));
    EXPECT_EQ(result.accountId, live->id.value());
}

// ---- Windows security ----------------------------------------------------------

// Stands in for the Windows logon service, which under Wine takes anybody.
struct FakeLogon {
    static inline std::vector<std::string> names;
    static inline std::vector<std::string> passwords;
    static inline int failuresLeft = 0;
    static inline HANDLE lastToken = nullptr;

    // `failures` is how many calls fail with `ERROR_LOGON_FAILURE` before calls start succeeding.
    static void reset(int failures)
    {
        names.clear();
        passwords.clear();
        failuresLeft = failures;
        lastToken = nullptr;
    }

    // Records each name and password it is given and, once `failuresLeft` reaches zero, hands out
    // a new event handle as the token.
    static bool logon(const char* name, const char* password, HANDLE* token)
    {
        names.push_back(name);
        passwords.push_back(password);
        if (failuresLeft > 0) {
            --failuresLeft;
            SetLastError(ERROR_LOGON_FAILURE);
            return false;
        }
        // Any real handle will do as the token: the result must close it.
        *token = lastToken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        return true;
    }
};

TEST_F(LoginTest, WindowsDecidesAndHandsOverItsToken)
{
    // With `ntSecurityF` set, the logon function decides instead of the stored passwords.
    settings.ntSecurityF = 1;
    FakeLogon::reset(0);
    // The logon function must get the edited strings: "abc\bd" becomes "abd", and the trailing BS
    // drops the "e" of "one". On success the server sends one more CRLF after the password line.
    ScriptedPeer peer({"abc\bd\r\n", "not the stored one\b\r\n"}, kCallersTimeout);
    AccessRequest request = requestFor(&peer);
    request.windowsLogon = FakeLogon::logon;
    LoginResult result;

    EXPECT_TRUE(login(request, result));

    EXPECT_EQ(peer.written, kStart + round("abc\bd") + "\r\n");
    EXPECT_EQ(FakeLogon::names, std::vector<std::string>{"abd"});
    EXPECT_EQ(FakeLogon::passwords, std::vector<std::string>{"not the stored on"});
    EXPECT_EQ(result.token.get(), FakeLogon::lastToken);
    EXPECT_STREQ(result.loginName.c_str(), "abd");
    // The account "abd" sits at index 1.
    EXPECT_EQ(accountIndex(result.accountId), 1) << "the account of that name still comes with it";
}

TEST_F(LoginTest, WindowsUserWithoutAnAccountLogsInWithNone)
{
    settings.ntSecurityF = 1;
    FakeLogon::reset(0);
    // "administrator" has no account in the list. The logon still succeeds, so the result carries
    // the name and a token but no account.
    ScriptedPeer peer({"administrator\r\n", "x\r\n"}, kCallersTimeout);
    AccessRequest request = requestFor(&peer);
    request.windowsLogon = FakeLogon::logon;
    LoginResult result;

    EXPECT_TRUE(login(request, result));

    EXPECT_STREQ(result.loginName.c_str(), "administrator");
    EXPECT_EQ(result.accountId, RecordId::kNone);
    EXPECT_TRUE(result.token.valid());
}

TEST_F(LoginTest, WindowsRefusalIsShownToTheClientWithCrLfAndLogged)
{
    settings.ntSecurityF = 1;
    // The first two logons fail and the third succeeds, so three names reach the logon function
    // and the refusal text should appear exactly twice.
    FakeLogon::reset(2);
    CapturedErrors errors;
    ScriptedPeer peer({"alice\r\n", "bad\r\n", "alice\r\n", "bad\r\n", "alice\r\n", "secret\r\n"}, kCallersTimeout);
    AccessRequest request = requestFor(&peer);
    request.windowsLogon = FakeLogon::logon;
    LoginResult result;

    EXPECT_TRUE(login(request, result)) << "there is no limit on attempts";

    EXPECT_EQ(FakeLogon::names.size(), 3u);
    const std::string& sent = peer.written;
    const std::string failure = "Windows Error: login failed (CODE = 1326)\r\n\t";
    size_t first = sent.find(failure);
    ASSERT_NE(first, std::string::npos) << sent;
    EXPECT_NE(sent.find(failure, first + 1), std::string::npos) << "each refusal is told on its own";
    EXPECT_EQ(sent.find(failure, sent.find(failure, first + 1) + 1), std::string::npos)
        << "an earlier refusal is not told again";
    // Every LF the server sent, in the refusal messages too, must come right after a CR.
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i] != '\n') continue;
        ASSERT_EQ(sent[i - 1], '\r') << "bare LF at " << i << " in " << sent;
    }
    EXPECT_EQ(sent.substr(sent.size() - round("alice").size() - 2), round("alice") + "\r\n");
    EXPECT_TRUE(errors.contains("login failed (CODE = 1326)")) << errors.text();
}

TEST_F(LoginTest, WindowsRefusalIsToldEvenWhenTheReporterIsSilenced)
{
    settings.ntSecurityF = 1;
    FakeLogon::reset(1);
    CapturedErrors errors;
    // A server that has run long enough has used up the reporter's messages.
    for (int i = 0; i < 60; ++i) reportError("filler %d", i);
    ScriptedPeer peer({"alice\r\n", "bad\r\n", "\r\n"}, kCallersTimeout);
    AccessRequest request = requestFor(&peer);
    request.windowsLogon = FakeLogon::logon;
    LoginResult result;

    EXPECT_FALSE(login(request, result));

    EXPECT_EQ(peer.written, kStart + round("alice") + "login failed (CODE = 1326)\r\n" + emptyNameRound());
    resetReporter();
}

// Wine's ntdll exports `wine_get_version`; Windows' does not.
bool runsUnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

TEST_F(LoginTest, RealLogonServiceUnderWineTakesAnybody)
{
    if (!runsUnderWine()) {
        GTEST_SKIP() << "needs a Windows account of its own on Windows";
    }
    // No `windowsLogon` is set here, so `login` uses the real logon service.
    settings.ntSecurityF = 1;
    ScriptedPeer peer({"nobody-of-ours\r\n", "anything\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_TRUE(login(requestFor(&peer), result));

    EXPECT_EQ(peer.written, kStart + round("nobody-of-ours") + "\r\n");
    EXPECT_TRUE(result.token.valid()) << "Wine's stub hands out a made-up token";
    EXPECT_EQ(result.accountId, RecordId::kNone);
}

// ---- robustness ------------------------------------------------------------------

TEST_F(LoginTest, MegabyteWithoutALineEndNeitherGrowsNorEchoesWithoutBound)
{
    // The name line is cut at 1024 bytes: only those are echoed and compared. The following CRLF
    // ends the name, "pw" is the password, and the final empty name ends the dialogue.
    const std::string flood(1 << 20, 'x');
    ScriptedPeer peer({flood, "\r\n", "pw\r\n", "\r\n"}, kCallersTimeout);
    LoginResult result;

    EXPECT_FALSE(login(requestFor(&peer), result));

    const std::string echoed = flood.substr(0, 1024);
    EXPECT_EQ(peer.written, kStart + round(echoed) + kBadName + emptyNameRound());
}

TEST_F(LoginTest, MegabyteAndGoneEndsTheLogin)
{
    // One megabyte of a single byte value, with no line end, and then the client leaves. The
    // server's output must stay below 2000 bytes.
    ScriptedPeer peer({std::string(1 << 20, '\xFF')}, kCallersTimeout);
    LoginResult result;

    EXPECT_FALSE(login(requestFor(&peer), result));

    EXPECT_LT(peer.written.size(), 2000u);
}

TEST_F(LoginTest, RandomBytesEndTheLoginOneWayOrAnother)
{
    // Each seed fixes its own byte stream, so a failure can be rerun by its seed number.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::string> packets;
        size_t total = 0;
        while (total < 20000) {
            // Packets are 1 to 700 bytes long, until each stream holds at least 20000 bytes.
            std::string packet(1 + random() % 700, '\0');
            // Plenty of line ends, NULs and backspaces among them.
            for (char& c : packet) c = static_cast<char>(random() % 4 == 0 ? "\r\n\0\b"[random() % 4] : random());
            total += packet.size();
            packets.push_back(packet);
        }
        ScriptedPeer peer(packets, kCallersTimeout);
        LoginResult result;

        bool succeeded = login(requestFor(&peer), result);

        EXPECT_EQ(peer.getTimeout(), kCallersTimeout);
        EXPECT_EQ(peer.written.rfind(kStart + kLogin, 0), 0u);
        // A new prompt only ever answers a line the client ended.
        size_t prompts = 0;
        for (size_t at = 0; (at = peer.written.find(kLogin, at)) != std::string::npos; at += kLogin.size()) ++prompts;
        size_t lineEnds = 0;
        for (const std::string& packet : packets)
            for (char c : packet) lineEnds += c == '\r' || c == '\n';
        // The first prompt comes unasked, and each later one needs a CR or LF the client sent, so
        // prompts can't outnumber line-end bytes plus one.
        EXPECT_LE(prompts, lineEnds + 1);
        if (succeeded) {
            // Windows security is off here, so a success can only come from one of the fixture's
            // own accounts.
            EXPECT_NE(result.accountId, RecordId::kNone);
        }
    }
}

// Over a real socket: the dialogue waits without a time-out, so only the
// client leaving or a stop request may end it.
class LoginOverSocket : public LoginTest {
protected:
    // Connects the socket pair and runs `login` on the server end in its own thread. Each test
    // starts only after the first "login: " prompt has arrived.
    void SetUp() override
    {
        ASSERT_TRUE(pair.connect());
        server = std::make_unique<FunctionThread>([this](FunctionThread&) {
            LoginResult result;
            succeeded = login(requestFor(pair.server.get()), result);
            finished = true;
        });
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(receiveUntil("login: "));
    }

    // Keeps reading up to 1000 ms at a time into `received` until `wanted` shows up in it or
    // `waitUntil` gives up.
    bool receiveUntil(const std::string& wanted)
    {
        return waitUntil([&] {
            pair.client.read(received, 1000);
            return text(received).find(wanted) != std::string::npos;
        });
    }

    SocketPair pair;
    std::unique_ptr<FunctionThread> server;
    // Set by the server thread and read by the test thread, so both are atomic.
    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
    LString received;
};

TEST_F(LoginOverSocket, LogsInLikeAClient)
{
    // The CR NUL line end that a telnet client sends.
    pair.client.write("alice\r\0", 7);
    ASSERT_TRUE(receiveUntil("password: "));
    pair.client.write("secret\r\0", 8);

    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_TRUE(succeeded);
    // The time-out must be restored on the real socket as well.
    EXPECT_EQ(pair.server->getTimeout(), kCallersTimeout);
}

TEST_F(LoginOverSocket, ClientVanishingAtTheNameEndsIt)
{
    pair.client.write("ali");
    pair.client.close();

    EXPECT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_FALSE(succeeded);
}

TEST_F(LoginOverSocket, ClientVanishingAtThePasswordEndsIt)
{
    pair.client.write("alice\r\n");
    ASSERT_TRUE(receiveUntil("password: "));
    pair.client.close();

    EXPECT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_FALSE(succeeded);
}

TEST_F(LoginOverSocket, StopRequestEndsTheWait)
{
    // No input is ever sent. `stop(0)` asks the server thread to stop, and that request alone must
    // end the wait that has no time-out.
    server->stop(0);

    EXPECT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(pair.server->isOpen()) << "the client is still there; it was the session that stopped";
}

}  // namespace
