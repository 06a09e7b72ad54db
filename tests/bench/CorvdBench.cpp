// CorvdBench: measures a running Corvd on loopback the way users feel it.
//
// It starts the real server in a folder of its own with one shell port on a
// free port (no login, character mode, server echo) and prints one line per
// figure:
//   connect-to-prompt   time from TCP connect to the shell's first prompt
//   keystroke-echo      round trip of one typed byte in character mode
//   output-throughput   bytes per second of a large `type` to the client,
//                       beside the ceiling the session and relay pacing allow
//   idle-cpu            CPU the server uses with 20 idle shell sessions
//   max-sessions        how many shell sessions it holds at once (bounded)
//   serial-throughput   bytes per second each way through a serial port
//                       session to a device on a pseudo-terminal, beside the
//                       ceiling of its pacing (128 bytes per pass)
// Run it with scripts/bench.sh; it is not part of the test suite. Names of
// figures as arguments measure only those (`bench.sh serial-throughput`).

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PtyNullModem.h"
#include "tests/support/TcpClient.h"
#include "tests/support/TestFolder.h"

using namespace corvane::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr int kIdleSessions = 20;
constexpr int kMaxSessionsTried = 60;
constexpr int kThroughputBytes = 1 << 20;
constexpr int kEchoRounds = 40;
constexpr int kPromptRounds = 5;
// The pacing of the channel: the relay sends one chunk of at most 1000
// bytes after a pause of readLoopInterval (25 ms), and the session takes
// one relay message per pass of at least 10 ms.
constexpr double kRelayCeiling = 1000.0 / 0.025;
constexpr double kSessionCeiling = 1000.0 / 0.010;
// The serial session moves at most 128 bytes each way per pass, and a pass
// sleeps 10 ms; a pseudo-terminal itself has no line speed. While the line
// is quiet, each pass also waits out the line's 100 ms read time-out, so
// bytes towards the line have the lower bound.
constexpr double kSerialCeiling = 128 / 0.010;
constexpr double kSerialQuietCeiling = 128 / 0.110;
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

std::string configFor(int port, int serialPort)
{
    return "; Corvd benchmark\r\n(\r\n com=(\r\n  logF=(0)\r\n  policyLocal=(2)\r\n  policyIntra=(2)\r\n )\r\n"
           " port=(\r\n  i=(\r\n   portNo=(" + std::to_string(port) +
           ")\r\n   portType=(0)\r\n   lineModeF=(0)\r\n   echoF=(1)\r\n   openWindowF=(0)\r\n  )\r\n"
           "  i=(\r\n   portNo=(" + std::to_string(serialPort) + ")\r\n   portType=(1)\r\n   dcb=((COM" +
           std::to_string(kSerialCom) + ")(9600)(8)(0)(0)(0)(0)(0))\r\n   echoF=(0)\r\n   openWindowF=(0)\r\n  )\r\n"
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

// Connects and waits for the shell's first prompt; null when none came.
std::unique_ptr<TcpClient> openSession(int port, double* elapsedMs = nullptr)
{
    auto client = std::make_unique<TcpClient>();
    Clock::time_point start = Clock::now();
    if (!client->connect(port, Deadline(milliseconds(10000)))) return nullptr;
    std::string got = client->receiveUntil(">", Deadline(milliseconds(20000)));
    if (got.empty() || got.back() != '>') return nullptr;
    if (elapsedMs) *elapsedMs = msSince(start);
    return client;
}

// CPU time of the processes whose command line names `program` (and
// `folder`, unless empty). Wine reports no times for other processes, so the Linux
// process table is read through Wine's Z: drive (clock ticks of 10 ms).
double processCpuMs(const std::string& program, const std::string& folder)
{
    double total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("Z:\\proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::string bare = folder.substr(folder.find_last_of('\\') + 1);
        if (command.find(program) == std::string::npos) continue;
        if (!folder.empty() && command.find(bare) == std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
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
        if (fields.size() > 12) total += (std::stod(fields[11]) + std::stod(fields[12])) * 10.0;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    auto wanted = [&](const char* figure) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]) == figure) return true;
        return false;
    };
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    std::string folder = windowsPath(CORVANE_TEST_RUN_DIR) + "\\bench-" + std::to_string(GetCurrentProcessId());
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    for (const char* name : {"Corvd.exe", "CorvdCon.exe"})
        fs::copy_file(builtProgram(name), folder + "\\" + name, fs::copy_options::overwrite_existing, error);
    int port = freeTcpPort();
    int serialPort = freeTcpPort();
    while (serialPort == port) serialPort = freeTcpPort();
    std::ofstream(folder + "\\Corvd.cfg", std::ios::binary) << configFor(port, serialPort);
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

    if (wanted("connect-to-prompt")) {
        // (a) connect to prompt
        std::vector<double> prompts;
        for (int i = 0; i < kPromptRounds; ++i) {
            double ms = 0;
            if (openSession(port, &ms)) prompts.push_back(ms);
        }
        std::printf("connect-to-prompt   median %.0f ms over %zu sessions\n", median(prompts), prompts.size());
    }

    if (wanted("keystroke-echo")) {
        // (b) keystroke to echo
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
        std::printf("keystroke-echo      median %.1f ms over %zu keys\n", median(echoes), echoes.size());
    }

    if (wanted("output-throughput")) {
        // (c) output throughput
        if (auto session = openSession(port)) {
            Clock::time_point start = Clock::now();
            session->send("type big.txt\r\n");
            std::string got = session->receiveUntil(">", Deadline(milliseconds(120000)));
            double seconds = msSince(start) / 1000.0;
            std::printf("output-throughput   %.0f bytes/s (%zu bytes in %.1f s); ceiling %.0f bytes/s (relay %.0f, session %.0f)\n",
                        got.size() / seconds, got.size(), seconds, std::min(kRelayCeiling, kSessionCeiling),
                        kRelayCeiling, kSessionCeiling);
        }
    }

    if (wanted("idle-cpu")) {
        // (d) CPU with idle sessions
        {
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
            std::printf("idle-cpu            server %.2f %%, its relays together %.2f %% of one core with %zu idle sessions\n",
                        100.0 * used / elapsed, 100.0 * relays / elapsed, idle.size());
        }
    }

    if (wanted("max-sessions")) {
        // (e) concurrent sessions
        {
            std::vector<std::unique_ptr<TcpClient>> held;
            while (static_cast<int>(held.size()) < kMaxSessionsTried) {
                auto session = openSession(port);
                if (!session) break;
                held.push_back(std::move(session));
            }
            std::printf("max-sessions        %zu (tried up to %d)\n", held.size(), kMaxSessionsTried);
        }
    }

    if (wanted("serial-throughput")) {
        // (f) serial port session, both ways
        double lineToClient = 0, clientToLine = 0;
        measureSerial(folder, serialPort, lineToClient, clientToLine);
        std::printf("serial-throughput   line to client %.0f bytes/s, client to quiet line %.0f bytes/s (%d bytes "
                    "each); ceilings %.0f and %.0f bytes/s (128 bytes per pass of 10 ms, or of 110 ms with a quiet "
                    "line)\n",
                    lineToClient, clientToLine, kSerialBytes, kSerialCeiling, kSerialQuietCeiling);
    }

    server.kill();
    fs::remove_all(folder, error);
    return 0;
}
