// CorvdBench: measures a running Corvd on loopback the way users feel it,
// and finds its limits.
//
// It starts the real server in a folder of its own with one shell port on a
// free port (no login, character mode, server echo, every other setting at
// its default) and prints one line per figure, each with the ceiling the
// design allows or the goal it should meet:
//   config-load/-save   loading and saving a configuration of 1000 accounts
//                       and 50 ports, as the server does (in this process)
//   connect-to-prompt   time from TCP connect to the shell's first prompt,
//                       for a client that answers the server's offers
//                       (a port with offerEchoF), and for one that says
//                       nothing (the option negotiation waits 500 ms of it)
//   keystroke-echo      round trip of one typed byte in character mode
//   output-throughput   bytes per second of a large `type` to the client
//   relay-messages      average size of the relay's output messages while
//                       it types the same file, read as fast as they come
//   idle-cpu            CPU the server uses with 20 idle shell sessions
//   line-memory         the server's private memory idle, and after a
//                       client sent a 20 MB line without a line end and
//                       never read
//   serial-throughput   bytes per second each way through a serial port
//                       session to a device on a pseudo-terminal
//   max-sessions        how many shell sessions it holds at once (up to
//                       400), and what limited it
//   session-memory      the private memory each of those sessions costs:
//                       server, relay, console and interpreter
// The machine's load average is printed at the start and the end: on a
// shared machine the figures are only as good as the quiet they had.
// Run it with scripts/bench.sh; it is not part of the test suite. Names of
// figures as arguments measure only those (`bench.sh serial-throughput`);
// "--programs=FOLDER" measures the Corvd.exe and CorvdCon.exe found there
// instead of the build's, to compare two builds on one machine.

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/core/Library.h"
#include "server/config/PasswordDigest.h"
#include "server/config/ServerConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PtyNullModem.h"
#include "tests/support/TcpClient.h"
#include "tests/support/TestFolder.h"

using namespace corvane::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using corvane::AccountRecord;
using corvane::LConfigFile;
using corvane::PortRecord;
using corvane::ServerConfig;
using std::chrono::milliseconds;

namespace {

constexpr int kIdleSessions = 20;
constexpr double kIdleCpuGoal = 1.0;  // % of one core
constexpr int kMaxSessionsTried = 400;
constexpr int kMaxSessionsGoal = 100;
// The machine is shared: the session count stops growing before the
// others run short of memory.
constexpr double kMemoryReserveMb = 3072;
constexpr int kThroughputBytes = 1 << 20;
constexpr int kEchoRounds = 40;
constexpr int kPromptRounds = 5;
// The session loop takes every relay message that is ready and sleeps only
// when it moved nothing; the relay sends what piled up, up to 16 KB a
// message. Wine's pipes and sockets are the limit; the goal is a megabyte a
// second.
constexpr double kChunk = 16 * 1024;
constexpr double kThroughputGoal = 1000000;
// A prompt within 300 ms for a client that answers our offers (one that
// says nothing waits out the negotiation: a second is the goal there); an
// echo within 2 ms.
constexpr double kPromptGoalMs = 300;
constexpr double kSilentPromptGoalMs = 1000;
constexpr double kEchoGoalMs = 2;
// A line without end, sent by a client that never reads.
constexpr int kLongLineBytes = 20 << 20;
constexpr double kLineMemoryGoalMb = 100;
// The configuration is loaded at start and saved at exit and after every
// change in a settings dialog, on the window thread: a pause under 100 ms
// goes unnoticed.
constexpr int kConfigAccounts = 1000;
constexpr int kConfigPorts = 50;
constexpr int kConfigRounds = 5;
constexpr double kConfigGoalMs = 100;
// The serial session moves up to 1 KB each way per pass; a pseudo-terminal
// itself has no line speed. While the line is quiet, each pass waits out
// the line's 100 ms read time-out, so bytes towards a quiet line have a
// ceiling of 1 KB per 100 ms.
constexpr double kSerialQuietCeiling = 1024 / 0.100;
constexpr int kSerialBytes = 64 * 1024;
constexpr int kSerialPiece = 1024;
// COM numbers no process test uses.
constexpr int kSerialCom = 61;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string configFor(int port, int serialPort, int offerPort)
{
    return "; Corvd benchmark\r\n(\r\n com=(\r\n  logF=(0)\r\n  policyLocal=(2)\r\n  policyIntra=(2)\r\n )\r\n"
           " port=(\r\n  i=(\r\n   portNo=(" +
           std::to_string(port) +
           ")\r\n   portType=(0)\r\n   lineModeF=(0)\r\n   echoF=(1)\r\n   openWindowF=(0)\r\n  )\r\n"
           "  i=(\r\n   portNo=(" +
           std::to_string(offerPort) +
           ")\r\n   portType=(0)\r\n   lineModeF=(0)\r\n   echoF=(1)\r\n   offerEchoF=(1)\r\n"
           "   openWindowF=(0)\r\n  )\r\n"
           "  i=(\r\n   portNo=(" +
           std::to_string(serialPort) + ")\r\n   portType=(1)\r\n   dcb=((COM" + std::to_string(kSerialCom) +
           ")(9600)(8)(0)(0)(0)(0)(0))\r\n   echoF=(0)\r\n   openWindowF=(0)\r\n  )\r\n"
           " )\r\n)\r\n";
}

// Bytes of a bulk transfer: letters, ending in the one '|'.
std::string bulkBytes(int n)
{
    std::string bytes;
    for (int i = 0; i < n - 1; ++i) bytes += static_cast<char>('a' + i % 26);
    bytes += '|';
    return bytes;
}

// Bytes per second from the device to the client and back through a
// serial session; -1 where the transfer did not complete.
void measureSerial(const std::string& folder, int serialPort, double& lineToClient, double& clientToLine)
{
    lineToClient = clientToLine = -1;
    PtyNullModem cable(folder, kSerialCom, kSerialCom + 1);
    TcpClient client;
    if (!cable.ready() || !client.connect(serialPort, Deadline(milliseconds(10000)))) return;
    // The port opens after the client's options; send until a marker passes.
    bool started = false;
    for (int attempt = 1; attempt < 30 && !started; ++attempt) {
        std::string marker = "<ready" + std::to_string(attempt) + ">";
        cable.sendFromDevice(marker);
        started = client.receiveUntil(marker, Deadline(milliseconds(1000))).find(marker) != std::string::npos;
    }
    if (!started) return;

    std::string bytes = bulkBytes(kSerialBytes);
    Clock::time_point start = Clock::now();
    // In pieces: a device write must not outlast its own time-out.
    std::thread device([&] {
        for (size_t at = 0; at < bytes.size(); at += kSerialPiece)
            if (!cable.sendFromDevice(std::string_view(bytes).substr(at, kSerialPiece))) return;
    });
    std::string got = client.receiveUntil("|", Deadline(milliseconds(120000)));
    double seconds = msSince(start) / 1000.0;
    device.join();
    if (got.size() == bytes.size()) lineToClient = got.size() / seconds;

    start = Clock::now();
    client.send(bytes);
    got = cable.receiveAtDevice("|", Deadline(milliseconds(120000)));
    seconds = msSince(start) / 1000.0;
    if (got.size() == bytes.size()) clientToLine = got.size() / seconds;
}

// Connects and waits for the shell's first prompt; null when none came
// (why goes to *failure when asked). With `answering`, the client agrees to
// the server's offers of echo and suppress-go-ahead the moment they come,
// as telnet clients do.
std::unique_ptr<TcpClient> openSession(int port, double* elapsedMs = nullptr, std::string* failure = nullptr,
                                       bool answering = false)
{
    auto client = std::make_unique<TcpClient>();
    Clock::time_point start = Clock::now();
    if (!client->connect(port, Deadline(milliseconds(10000)))) {
        if (failure) *failure = "no TCP connection within 10 s";
        return nullptr;
    }
    if (answering) {
        const std::string offers = "\xFF\xFB\x01\xFF\xFB\x03";  // WILL ECHO, WILL SUPPRESS-GO-AHEAD
        client->receiveUntil(offers, Deadline(milliseconds(5000)));
        client->send("\xFF\xFD\x01\xFF\xFD\x03");  // DO ECHO, DO SUPPRESS-GO-AHEAD
    }
    std::string got = client->receiveUntil(">", Deadline(milliseconds(20000)));
    if (got.empty() || got.back() != '>') {
        if (failure) {
            std::string tail = got.size() > 60 ? got.substr(got.size() - 60) : got;
            for (char& c : tail)
                if (static_cast<unsigned char>(c) < 0x20) c = '.';
            *failure = "no prompt within 20 s (last bytes: \"" + tail + "\")";
        }
        return nullptr;
    }
    if (elapsedMs) *elapsedMs = msSince(start);
    return client;
}

// The server looks for a relay channel's port from a counter that runs
// from 5900 to 6000, trying 100 ports from it.
constexpr int kChannelPortFirst = 5900;
constexpr int kChannelPortLast = 6099;

// --- The Linux side of Wine's processes, read through its Z: drive --------

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One process of this Wine prefix: its program (lower case, no folder) and
// its command line.
struct WineProcess {
    fs::path proc;
    std::string program;
    std::string commandLine;
};

// Every process of our Wine prefix; helpers on the same machine run
// programs of the same names in prefixes of their own.
std::vector<WineProcess> ourProcesses()
{
    std::vector<WineProcess> found;
    char prefix[1024] = "";
    bool knowPrefix = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix) > 0;
    std::string mark = std::string("WINEPREFIX=") + prefix + '\0';
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("Z:\\proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (knowPrefix && readWhole(entry.path() / "environ").find(mark) == std::string::npos) continue;
        std::string command = readWhole(entry.path() / "cmdline");
        for (char& c : command)
            if (c == '\0') c = ' ';
        std::string first = command.substr(0, command.find(' '));
        std::string program = first.substr(first.find_last_of("\\/") + 1);
        std::transform(program.begin(), program.end(), program.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        found.push_back({entry.path(), program, command});
    }
    return found;
}

// CPU time of a process in ms (clock ticks of 10 ms); Wine reports no times
// for other processes.
double cpuMs(const WineProcess& process)
{
    std::string line = readWhole(process.proc / "stat");
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (char c : line.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // utime and stime are the 14th and 15th fields of the whole line.
    return fields.size() > 12 ? (std::stod(fields[11]) + std::stod(fields[12])) * 10.0 : 0;
}

// Private memory in MB (pages no other process maps): what one more
// process of its kind costs. Wine's own libraries are shared by every Wine
// process on the machine, so their share would depend on what else runs.
double privateMb(const WineProcess& process)
{
    std::string rollup = readWhole(process.proc / "smaps_rollup");
    double kb = 0;
    for (const char* key : {"\nPrivate_Clean:", "\nPrivate_Dirty:"}) {
        size_t at = rollup.find(key);
        if (at != std::string::npos) kb += std::stod(rollup.substr(at + std::strlen(key)));
    }
    return kb / 1024.0;
}

// CPU ms of our processes whose command line names program (and, unless
// empty, folder).
double processCpuMs(const std::string& program, const std::string& folder)
{
    double total = 0;
    std::string bare = folder.substr(folder.find_last_of('\\') + 1);
    for (const WineProcess& process : ourProcesses()) {
        if (process.commandLine.find(program) == std::string::npos) continue;
        if (!folder.empty() && process.commandLine.find(bare) == std::string::npos) continue;
        total += cpuMs(process);
    }
    return total;
}

// Memory of our processes by program name, in MB, and how many each has.
struct MemoryTally {
    std::map<std::string, double> mb;
    std::map<std::string, int> count;
    double total = 0;
};

MemoryTally tallyMemory()
{
    MemoryTally tally;
    for (const WineProcess& process : ourProcesses()) {
        double mb = privateMb(process);
        std::string name = process.program.empty() ? "(wine)" : process.program;
        tally.mb[name] += mb;
        tally.count[name] += 1;
        tally.total += mb;
    }
    return tally;
}

// How many of the ports the server takes its relay channels from cannot be
// bound now: held by sessions (of any server on the machine) or still
// closing.
int channelPortsTaken()
{
    int taken = 0;
    for (int port = kChannelPortFirst; port <= kChannelPortLast; ++port) {
        SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<u_short>(port));
        if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ++taken;
        closesocket(probe);
    }
    return taken;
}

// The machine's load average over the last minute, as text.
std::string loadAverage()
{
    std::string load = readWhole("Z:\\proc\\loadavg");
    return load.substr(0, load.find(' '));
}

double availableMemoryMb()
{
    std::string info = readWhole("Z:\\proc\\meminfo");
    size_t at = info.find("MemAvailable:");
    return at == std::string::npos ? 1e9 : std::stod(info.substr(at + 13)) / 1024.0;
}

// --- The relay alone ---------------------------------------------------------

// One value of the transfer format at text[at] ("(...)", with "!XX" for
// escaped bytes); at moves past it. False when no whole value is there.
bool takeValue(const std::string& text, size_t& at, std::string& value)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '(') return false;
    value.clear();
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == ')') {
            at = i + 1;
            return true;
        }
        if (text[i] == '!' && i + 2 < text.size()) {
            value += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += text[i];
        }
    }
    return false;
}

// Runs CorvdCon as the server would, with the interpreter typing file, and
// plays the server's side of the channel, reading every message as soon as
// it comes. Fills the number of output messages and their bytes; false when
// the relay did not run to its end.
bool measureRelayMessages(const std::string& folder, const std::string& file, int readInterval, int& messages,
                          long& bytes)
{
    messages = 0;
    bytes = 0;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        return false;
    }
    ChildProcess relay;
    std::string arguments = "-cs " + std::to_string(ntohs(address.sin_port)) + " -ri " + std::to_string(readInterval) +
                            " -cl cmd.exe /c type " + file;
    if (!relay.start(folder + "\\CorvdCon.exe", arguments, folder, CREATE_NEW_CONSOLE)) {
        closesocket(listener);
        return false;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener, &ready);
    timeval acceptWait{20, 0};
    SOCKET channel =
        select(0, &ready, nullptr, nullptr, &acceptWait) > 0 ? accept(listener, nullptr, nullptr) : INVALID_SOCKET;
    closesocket(listener);
    if (channel == INVALID_SOCKET) return false;
    std::string wire;
    char chunk[65536];
    for (int got; (got = recv(channel, chunk, sizeof chunk, 0)) > 0;) wire.append(chunk, static_cast<size_t>(got));
    closesocket(channel);
    relay.waitExit(Deadline(milliseconds(10000)));

    size_t at = 0;
    std::string kind, data;
    while (takeValue(wire, at, kind) && takeValue(wire, at, data)) {
        if (kind != "o") continue;
        ++messages;
        bytes += static_cast<long>(data.size());
    }
    return messages > 0;
}

// --- The configuration ------------------------------------------------------

// A configuration as an operator with many users would have it.
void fillConfig(ServerConfig& config)
{
    for (int i = 0; i < kConfigAccounts; ++i) {
        auto* account = new AccountRecord;
        account->name.appendFormat("user%04d", i);
        account->password.appendFormat("secret-%d", i);
        corvane::passwordDigest(account->password);
        account->homeDir.appendFormat("C:\\Users\\user%04d", i);
        account->initCmd.assign("prompt $p$g");
        account->adminF = i % 50 == 0;
        config.settings().accounts.append(account);
    }
    for (int i = 0; i < kConfigPorts; ++i) {
        auto* port = new PortRecord;
        port->portNo = 2300 + i;
        port->portType = i % 3;
        config.appendPort(port);
    }
}

// Median ms of saving and of loading a configuration of kConfigAccounts
// accounts and kConfigPorts ports; -1 when either failed.
void measureConfig(const std::string& folder, double& loadMs, double& saveMs)
{
    std::string file = folder + "\\big.cfg";
    std::vector<double> saves, loads;
    for (int round = 0; round < kConfigRounds; ++round) {
        ServerConfig written(file.c_str());
        fillConfig(written);
        Clock::time_point start = Clock::now();
        if (written.save() != LConfigFile::kSaved) break;
        saves.push_back(msSince(start));

        ServerConfig read(file.c_str());
        start = Clock::now();
        int result = read.load();
        double ms = msSince(start);
        if (result != LConfigFile::kLoaded || read.settings().accountCount() != kConfigAccounts ||
            read.portCount() != kConfigPorts)
            break;
        loads.push_back(ms);
    }
    bool complete = static_cast<int>(loads.size()) == kConfigRounds;
    loadMs = complete ? median(loads) : -1;
    saveMs = complete ? median(saves) : -1;
}

// "met" or "MISSED", for a figure against its goal.
const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv)
{
    std::string programs = windowsPath(CORVANE_BIN_DIR);
    std::vector<std::string> figures;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--programs=", 0) == 0) programs = windowsPath(argument.substr(11));
        else figures.push_back(argument);
    }
    auto wanted = [&](const char* figure) {
        return figures.empty() || std::find(figures.begin(), figures.end(), figure) != figures.end();
    };
    corvane::libraryStartup(nullptr);
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    std::string folder = windowsPath(CORVANE_TEST_RUN_DIR) + "\\bench-" + std::to_string(GetCurrentProcessId());
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    for (const char* name : {"Corvd.exe", "CorvdCon.exe"}) {
        fs::copy_file(programs + "\\" + name, folder + "\\" + name, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::printf("cannot copy %s from %s: %s\n", name, programs.c_str(), error.message().c_str());
            return 1;
        }
    }
    std::printf("programs from %s; machine load average %s at start\n", programs.c_str(), loadAverage().c_str());
    int port = freeTcpPort();
    int serialPort = freeTcpPort();
    while (serialPort == port) serialPort = freeTcpPort();
    int offerPort = freeTcpPort();
    while (offerPort == port || offerPort == serialPort) offerPort = freeTcpPort();
    std::ofstream(folder + "\\Corvd.cfg", std::ios::binary) << configFor(port, serialPort, offerPort);
    {
        std::ofstream big(folder + "\\big.txt", std::ios::binary);
        std::string line(78, 'x');
        line += "\r\n";
        for (int n = 0; n < kThroughputBytes; n += static_cast<int>(line.size())) big << line;
    }

    ChildProcess server;
    if (!server.start(folder + "\\Corvd.exe", "", folder) || !waitForPort(port, Deadline(milliseconds(20000)))) {
        std::printf("server did not start\n");
        return 1;
    }
    std::fflush(stdout);

    if (wanted("config-load") || wanted("config-save")) {
        double loadMs = 0, saveMs = 0;
        measureConfig(folder, loadMs, saveMs);
        std::printf("config-load         median %.1f ms for %d accounts and %d ports; goal under %.0f ms: %s\n", loadMs,
                    kConfigAccounts, kConfigPorts, kConfigGoalMs, verdict(loadMs >= 0 && loadMs < kConfigGoalMs));
        std::printf("config-save         median %.1f ms for %d accounts and %d ports; goal under %.0f ms: %s\n", saveMs,
                    kConfigAccounts, kConfigPorts, kConfigGoalMs, verdict(saveMs >= 0 && saveMs < kConfigGoalMs));
        std::fflush(stdout);
    }

    if (wanted("connect-to-prompt")) {
        std::vector<double> prompts, silent;
        for (int i = 0; i < kPromptRounds; ++i) {
            double ms = 0;
            if (openSession(offerPort, &ms, nullptr, true)) prompts.push_back(ms);
            if (openSession(port, &ms)) silent.push_back(ms);
        }
        double ms = median(prompts);
        double silentMs = median(silent);
        std::printf(
            "connect-to-prompt   median %.0f ms over %zu sessions of a client that answers the offers; goal "
            "under %.0f ms: %s\n",
            ms, prompts.size(), kPromptGoalMs, verdict(ms >= 0 && ms < kPromptGoalMs));
        std::printf(
            "connect-to-prompt   median %.0f ms over %zu sessions of a client that says nothing (the "
            "negotiation waits 500 ms for it); goal under %.0f ms: %s\n",
            silentMs, silent.size(), kSilentPromptGoalMs, verdict(silentMs >= 0 && silentMs < kSilentPromptGoalMs));
        std::fflush(stdout);
    }

    if (wanted("keystroke-echo")) {
        std::vector<double> echoes;
        if (auto session = openSession(port)) {
            for (int i = 0; i < kEchoRounds; ++i) {
                char key[2] = {static_cast<char>('a' + i % 26), 0};
                Clock::time_point start = Clock::now();
                session->send(key);
                std::string got = session->receiveUntil(key, Deadline(milliseconds(5000)));
                if (!got.empty() && got.back() == key[0]) echoes.push_back(msSince(start));
            }
        }
        double ms = median(echoes);
        std::printf("keystroke-echo      median %.1f ms over %zu keys; goal under %.0f ms: %s\n", ms, echoes.size(),
                    kEchoGoalMs, verdict(ms >= 0 && ms < kEchoGoalMs));
        std::fflush(stdout);
    }

    if (wanted("output-throughput")) {
        if (auto session = openSession(port)) {
            Clock::time_point start = Clock::now();
            session->send("type big.txt\r\n");
            std::string got = session->receiveUntil(">", Deadline(milliseconds(120000)));
            double seconds = msSince(start) / 1000.0;
            double rate = got.size() / seconds;
            std::printf("output-throughput   %.0f bytes/s (%zu bytes in %.1f s); goal %.0f: %s\n", rate, got.size(),
                        seconds, kThroughputGoal, verdict(rate >= kThroughputGoal));
        } else {
            std::printf("output-throughput   no session\n");
        }
        std::fflush(stdout);
    }

    if (wanted("relay-messages")) {
        int interval = PortRecord().readLoopInterval;
        int messages = 0;
        long bytes = 0;
        if (measureRelayMessages(folder, "big.txt", interval, messages, bytes)) {
            double average = static_cast<double>(bytes) / messages;
            std::printf(
                "relay-messages      average %.0f bytes (%ld bytes in %d messages, -ri %d); at most %.0f "
                "bytes, what piled up while the previous message went\n",
                average, bytes, messages, interval, kChunk);
        } else {
            std::printf("relay-messages      the relay did not run to its end\n");
        }
        std::fflush(stdout);
    }

    if (wanted("idle-cpu")) {
        std::vector<std::unique_ptr<TcpClient>> idle;
        for (int i = 0; i < kIdleSessions; ++i)
            if (auto session = openSession(port)) idle.push_back(std::move(session));
        Sleep(2000);
        double before = processCpuMs("Corvd.exe", folder);
        double relaysBefore = processCpuMs("CorvdCon.exe", "");
        Clock::time_point start = Clock::now();
        Sleep(10000);
        double used = processCpuMs("Corvd.exe", folder) - before;
        double relays = processCpuMs("CorvdCon.exe", "") - relaysBefore;
        double elapsed = msSince(start);
        double percent = 100.0 * used / elapsed;
        std::printf(
            "idle-cpu            server %.2f %%, its relays together %.2f %% of one core with %zu idle "
            "sessions; goal server at most %.0f %%: %s\n",
            percent, 100.0 * relays / elapsed, idle.size(), kIdleCpuGoal, verdict(percent <= kIdleCpuGoal));
        std::fflush(stdout);
    }

    if (wanted("line-memory")) {
        // The sessions of the figures before have let go.
        waitUntil([] { return tallyMemory().count["corvdcon.exe"] == 0; }, Deadline(milliseconds(30000)));
        Sleep(2000);
        double idle = tallyMemory().mb["corvd.exe"];
        size_t sent = 0;
        if (auto session = openSession(port)) {
            SOCKET socket = session->handle();
            u_long nonBlocking = 1;
            ioctlsocket(socket, FIONBIO, &nonBlocking);
            std::string chunk(64 * 1024, 'y');
            // Until it is all gone or the server has pushed back for 3 s.
            Clock::time_point lastProgress = Clock::now();
            while (sent < static_cast<size_t>(kLongLineBytes) && msSince(lastProgress) < 3000) {
                int n = ::send(socket, chunk.data(), static_cast<int>(chunk.size()), 0);
                if (n > 0) {
                    sent += static_cast<size_t>(n);
                    lastProgress = Clock::now();
                } else {
                    Sleep(10);
                }
            }
            Sleep(2000);
            double after = tallyMemory().mb["corvd.exe"];
            std::printf(
                "line-memory         server %.1f MB idle, %.1f MB after a client that never reads sent %zu of "
                "a %d MB line without end; goal under %.0f MB more: %s\n",
                idle, after, sent, kLongLineBytes >> 20, kLineMemoryGoalMb, verdict(after - idle < kLineMemoryGoalMb));
        } else {
            std::printf("line-memory         no session\n");
        }
        std::fflush(stdout);
    }

    if (wanted("serial-throughput")) {
        double lineToClient = 0, clientToLine = 0;
        measureSerial(folder, serialPort, lineToClient, clientToLine);
        std::printf(
            "serial-throughput   line to client %.0f bytes/s, client to quiet line %.0f bytes/s (%d bytes "
            "each); ceiling towards a quiet line %.0f bytes/s (1 KB per 100 ms read time-out)\n",
            lineToClient, clientToLine, kSerialBytes, kSerialQuietCeiling);
    }

    if (wanted("max-sessions") || wanted("session-memory")) {
        // The server's windows and Wine's own processes are there before the
        // first session; what grows with the sessions is theirs. Relays of
        // the sessions before are let go first.
        waitUntil([] { return tallyMemory().count["corvdcon.exe"] == 0; }, Deadline(milliseconds(30000)));
        MemoryTally base = tallyMemory();
        std::vector<std::unique_ptr<TcpClient>> held;
        std::string limit = "all tried";
        while (static_cast<int>(held.size()) < kMaxSessionsTried) {
            if (availableMemoryMb() < kMemoryReserveMb) {
                limit = "stopped by the bench: the machine had less than 3 GB free";
                break;
            }
            std::string failure;
            auto session = openSession(port, nullptr, &failure);
            if (!session) {
                limit = "session " + std::to_string(held.size() + 1) + ": " + failure + ", load average " +
                        loadAverage() + ", " + std::to_string(channelPortsTaken()) + " of the channel ports " +
                        std::to_string(kChannelPortFirst) + "-" + std::to_string(kChannelPortLast) + " taken";
                break;
            }
            held.push_back(std::move(session));
        }
        // Held means still answering: each shell computes once more.
        int answering = 0;
        for (auto& session : held) {
            session->send("set /a 6*7\r\n");
            std::string got = session->receiveUntil("42", Deadline(milliseconds(20000)));
            if (got.size() >= 2 && got.compare(got.size() - 2, 2, "42") == 0) ++answering;
        }
        std::printf("max-sessions        %d of %zu opened answer (tried up to %d; %s); goal at least %d: %s\n",
                    answering, held.size(), kMaxSessionsTried, limit.c_str(), kMaxSessionsGoal,
                    verdict(answering >= kMaxSessionsGoal));
        std::fflush(stdout);

        MemoryTally now = tallyMemory();
        int n = static_cast<int>(held.size());
        if (n > 0) {
            auto perSession = [&](const std::string& name) { return (now.mb[name] - base.mb[name]) / n; };
            double relays = perSession("corvdcon.exe");
            double consoles = perSession("conhost.exe");
            double shells = perSession("cmd.exe");
            double server = perSession("corvd.exe");
            double total = (now.total - base.total) / n;
            std::printf(
                "session-memory      %.1f MB per session (server %.1f, relay %.1f, its console %.1f, "
                "interpreter %.1f, Wine's other processes %.1f; private memory under Wine, %d "
                "sessions); goal: %d sessions in 4 GB, %.0f MB each\n",
                total, server, relays, consoles, shells, total - server - relays - consoles - shells, n,
                kMaxSessionsGoal, 4096.0 / kMaxSessionsGoal);
        }
        std::fflush(stdout);
    }

    server.kill();
    fs::remove_all(folder, error);
    std::printf("machine load average %s at the end\n", loadAverage().c_str());
    return 0;
}
