// The NT service as an operator meets it under the service control manager:
// installed and removed from the server's menu, started and stopped with
// sc.exe, and the messages of each way it can go wrong.
//
// There is one service "CorvdService" per machine (per Wine prefix), so
// these tests take turns (ctest's resource lock) and each begins and ends
// by removing whatever an earlier one left behind.

#include "tests/support/ProgramTest.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>
#include <winsvc.h>

#include <optional>
#include <string>

using namespace corvane::testing;

namespace {

constexpr const char* serviceName = "CorvdService";
constexpr const char* serviceLogName = "CorvdService.log";
constexpr const char* serverLogName = "Corvd.log";
constexpr int installCommand = 1005;
constexpr int removeCommand = 1006;

constexpr const char* installedText =
    "Windows NT サービスとしてインストールしました。このサービスを開始するには、現在の Corvane "
    "を終了してから、管理ツールまたはコントロールパネルの [サービス] で Corvane を選択し、[開始] "
    "をクリックしてください。";
constexpr const char* cannotInstallText =
    "Windows NT サービスとしてインストールできません。すでにインストールされている可能性があります。";
constexpr const char* notFoundText = "サービス Corvane が見つかりません。";
constexpr const char* removedText = "アンインストールしました";
constexpr const char* startFailedText =
    "本体の起動に失敗しました。別のインスタンスが実行されていないか確認してください。";

// The service's status, or nothing when it is not installed.
std::optional<SERVICE_STATUS> serviceStatus()
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return std::nullopt;
    std::optional<SERVICE_STATUS> result;
    if (SC_HANDLE service = OpenServiceA(manager, serviceName, SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service, &status)) result = status;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return result;
}

bool waitForState(DWORD state, Deadline deadline = Deadline(std::chrono::seconds(30)))
{
    return waitUntil(
        [&] {
            std::optional<SERVICE_STATUS> status = serviceStatus();
            return status && status->dwCurrentState == state;
        },
        deadline);
}

bool waitUntilRemoved()
{
    return waitUntil([] { return !serviceStatus().has_value(); }, Deadline(std::chrono::seconds(30)));
}

// The program the service is registered to run.
std::string servicePath()
{
    std::string path;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return path;
    if (SC_HANDLE service = OpenServiceA(manager, serviceName, SERVICE_QUERY_CONFIG)) {
        DWORD needed = 0;
        QueryServiceConfigA(service, nullptr, 0, &needed);
        std::string buffer(needed + 1, '\0');
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
        if (needed && QueryServiceConfigA(service, config, needed, &needed)) path = config->lpBinaryPathName;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return path;
}

// Stops (which closes the server it runs) and deletes a service left by an
// earlier test.
void removeLeftoverService()
{
    std::optional<SERVICE_STATUS> status = serviceStatus();
    if (!status) return;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager) return;
    if (SC_HANDLE service = OpenServiceA(manager, serviceName, SERVICE_ALL_ACCESS)) {
        SERVICE_STATUS ignored{};
        if (status->dwCurrentState != SERVICE_STOPPED) ControlService(service, SERVICE_CONTROL_STOP, &ignored);
        waitForState(SERVICE_STOPPED);
        DeleteService(service);
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    waitUntilRemoved();
}

// The server the running service started: the Corvd.exe whose parent is
// the service's process. Null when there is none.
HANDLE openServiceServer()
{
    DWORD servicePid = 0;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return nullptr;
    if (SC_HANDLE service = OpenServiceA(manager, serviceName, SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        if (QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                                 &needed))
            servicePid = status.dwProcessId;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    if (!servicePid) return nullptr;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE server = nullptr;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && !server; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == servicePid && lstrcmpiA(entry.szExeFile, "Corvd.exe") == 0)
            server = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return server;
}

bool contains(const std::string& text, const std::string& wanted) { return text.find(wanted) != std::string::npos; }

class ServiceControlTest : public ProgramTest {
protected:
    void SetUp() override { removeLeftoverService(); }
    void TearDown() override { removeLeftoverService(); }

    // A shared-terminal port (its sessions start no program) and the log.
    static void prepare(const TestFolder& where, int portNo)
    {
        where.writeConfig("(com=(logFName=(Corvd.log) logF=(1)) port=(i=(portNo=(" + std::to_string(portNo) +
                          ") portType=(2))))");
    }

    // A server started by hand in `where`, with its window shown.
    ChildProcess& startServer(const TestFolder& where, int portNo)
    {
        prepare(where, portNo);
        ChildProcess& server = programs.emplace_back();
        EXPECT_TRUE(server.start(where.file("Corvd.exe"), "", where.path()));
        EXPECT_NE(findTopLevelWindow(serverWindowClass, server.pid()), nullptr);
        return server;
    }

    // Chooses a menu command of the server's frame and answers the message
    // box it shows; nothing when none appeared.
    std::optional<std::string> menuCommand(ChildProcess& server, int id)
    {
        HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
        if (!frame) return std::nullopt;
        PostMessageA(frame, WM_COMMAND, id, 0);
        return dismissMessageBox(server.pid());
    }

    void closeServer(ChildProcess& server)
    {
        ASSERT_TRUE(postClose(findTopLevelWindow(serverWindowClass, server.pid())));
        ASSERT_TRUE(server.waitExit().has_value());
    }

    // sc.exe as the operator would type it; its exit status.
    std::optional<DWORD> sc(const std::string& arguments)
    {
        ChildProcess& tool = programs.emplace_back();
        if (!tool.start("sc.exe", arguments)) return std::nullopt;
        return tool.waitExit(Deadline(std::chrono::seconds(60)));
    }

    bool logged(const TestFolder& where, const char* fileName, const std::string& wanted)
    {
        return waitUntil([&] { return contains(where.readFile(fileName), wanted); },
                         Deadline(std::chrono::seconds(30)));
    }

    // Starts the service, whose server gives up with `serverStatus`: the
    // service stops and tells the control manager the status.
    void expectStartToFailWithServerStatus(DWORD serverStatus)
    {
        sc("start CorvdService");
        ASSERT_TRUE(logged(folder, serviceLogName, startFailedText)) << folder.readFile(serviceLogName);
        expectStoppedWithServerStatus(serverStatus);
        EXPECT_FALSE(contains(folder.readFile(serviceLogName), "待機状態に入ります")) << "reported running";
    }

    // The service stopped and told the control manager why: its server
    // ended with `serverStatus`.
    void expectStoppedWithServerStatus(DWORD serverStatus)
    {
        ASSERT_TRUE(waitForState(SERVICE_STOPPED)) << folder.readFile(serviceLogName);
        std::optional<SERVICE_STATUS> status = serviceStatus();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
        EXPECT_EQ(status->dwServiceSpecificExitCode, serverStatus);
        EXPECT_TRUE(
            logged(folder, serviceLogName, "本体が終了しました（終了コード " + std::to_string(serverStatus) + "）"))
            << folder.readFile(serviceLogName);
    }

    // Installs from the menu of a server in the test's folder, then closes
    // that server: the service's own would find the folder locked.
    void installAndCloseServer(int portNo)
    {
        ChildProcess& server = startServer(folder, portNo);
        ASSERT_EQ(menuCommand(server, installCommand), installedText);
        closeServer(server);
    }
};

}  // namespace

TEST_F(ServiceControlTest, InstalledFromTheMenuItRunsTheServerUntilStoppedAndIsRemovedFromTheMenu)
{
    int portNo = freeTcpPort();
    installAndCloseServer(portNo);
    std::optional<SERVICE_STATUS> status = serviceStatus();
    ASSERT_TRUE(status.has_value()) << "not installed";
    EXPECT_EQ(status->dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(status->dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    // Quoted, so that blanks in the folder cannot make it another program.
    EXPECT_EQ(servicePath(), "\"" + folder.file("CorvdService.exe") + "\"");

    EXPECT_EQ(sc("start CorvdService"), 0u);
    ASSERT_TRUE(waitForState(SERVICE_RUNNING)) << folder.readFile(serviceLogName);
    TcpClient client;
    ASSERT_TRUE(client.connect(portNo));
    ASSERT_TRUE(logged(folder, serverLogName, "に接続しました")) << folder.readFile(serverLogName);
    EXPECT_TRUE(contains(folder.readFile(serverLogName), "サービスとして起動"));

    // The server closes through its window, disconnecting its client first.
    EXPECT_EQ(sc("stop CorvdService"), 0u);
    client.receiveUntilClosed();
    EXPECT_TRUE(client.closedByPeer());
    ASSERT_TRUE(waitForState(SERVICE_STOPPED));
    ASSERT_TRUE(logged(folder, serviceLogName, "サービスを終了します"));
    std::string serviceLog = folder.readFile(serviceLogName);
    for (const char* line : {"サービス開始", "登録を要求しました", "起動しました", "待機状態に入ります",
                             "終了要請を受け取りました", "本体を終了しました"})
        EXPECT_TRUE(contains(serviceLog, line)) << line << "\n" << serviceLog;
    EXPECT_TRUE(logged(folder, serverLogName, "終了"));
    status = serviceStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->dwWin32ExitCode, static_cast<DWORD>(NO_ERROR));

    ChildProcess& again = startServer(folder, portNo);
    EXPECT_EQ(menuCommand(again, removeCommand), removedText);
    EXPECT_TRUE(waitUntilRemoved());
}

TEST_F(ServiceControlTest, RemovingARunningServiceStopsItsServerFirst)
{
    int portNo = freeTcpPort();
    installAndCloseServer(portNo);
    EXPECT_EQ(sc("start CorvdService"), 0u);
    ASSERT_TRUE(waitForState(SERVICE_RUNNING)) << folder.readFile(serviceLogName);
    ASSERT_TRUE(waitForPort(portNo));

    // Removed from a server in another folder: this one's is the service's.
    TestFolder other;
    other.copyPrograms();
    ChildProcess& server = startServer(other, freeTcpPort());
    EXPECT_EQ(menuCommand(server, removeCommand), removedText);
    EXPECT_TRUE(waitUntilRemoved());
    EXPECT_TRUE(logged(folder, serviceLogName, "本体を終了しました")) << folder.readFile(serviceLogName);
    EXPECT_TRUE(logged(folder, serverLogName, "終了"));
}

TEST_F(ServiceControlTest, AServerThatEndsWhileTheServiceRunsStopsTheServiceWithItsStatus)
{
    int portNo = freeTcpPort();
    installAndCloseServer(portNo);
    EXPECT_EQ(sc("start CorvdService"), 0u);
    ASSERT_TRUE(waitForState(SERVICE_RUNNING)) << folder.readFile(serviceLogName);
    ASSERT_TRUE(waitForPort(portNo));

    constexpr DWORD crashStatus = 77;
    HANDLE server = openServiceServer();
    ASSERT_NE(server, nullptr) << "the service's server was not found";
    ASSERT_TRUE(TerminateProcess(server, crashStatus));
    WaitForSingleObject(server, Deadline().remainingMs());
    CloseHandle(server);

    expectStoppedWithServerStatus(crashStatus);
}

TEST_F(ServiceControlTest, InstallingTwiceSaysItMayBeInstalledAlready)
{
    ChildProcess& server = startServer(folder, freeTcpPort());
    EXPECT_EQ(menuCommand(server, installCommand), installedText);
    EXPECT_EQ(menuCommand(server, installCommand), cannotInstallText);
    EXPECT_TRUE(logged(folder, serverLogName, "Cannot create service"));
    EXPECT_TRUE(serviceStatus().has_value()) << "the first installation stays";
}

TEST_F(ServiceControlTest, InstallingWithoutTheServiceProgramBesideTheServerCreatesNothing)
{
    ASSERT_TRUE(DeleteFileA(folder.file("CorvdService.exe").c_str()));
    ChildProcess& server = startServer(folder, freeTcpPort());
    HWND frame = findTopLevelWindow(serverWindowClass, server.pid());
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_COMMAND, installCommand, 0);
    EXPECT_TRUE(logged(folder, serverLogName, "Cannot find " + folder.file("CorvdService.exe")))
        << folder.readFile(serverLogName);
    EXPECT_FALSE(serviceStatus().has_value());
}

TEST_F(ServiceControlTest, RemovingAServiceThatIsNotInstalledSaysSo)
{
    ChildProcess& server = startServer(folder, freeTcpPort());
    EXPECT_EQ(menuCommand(server, removeCommand), notFoundText);
    EXPECT_TRUE(logged(folder, serverLogName, "Cannot open the service"));
}

TEST_F(ServiceControlTest, AServerAlreadyRunningInTheFolderMakesTheServiceStopWithItsStatus)
{
    ChildProcess& server = startServer(folder, freeTcpPort());
    ASSERT_EQ(menuCommand(server, installCommand), installedText);

    expectStartToFailWithServerStatus(2);
    EXPECT_TRUE(server.running()) << "the server started by hand is left alone";
}

TEST_F(ServiceControlTest, AServerThatCannotListenOnAnyPortStopsTheService)
{
    // The only port is taken by another server, in a folder of its own.
    int portNo = freeTcpPort();
    TestFolder other;
    other.copyPrograms();
    startServer(other, portNo);
    ASSERT_TRUE(waitForPort(portNo));

    installAndCloseServer(freeTcpPort());
    prepare(folder, portNo);
    expectStartToFailWithServerStatus(3);
    EXPECT_TRUE(logged(folder, serverLogName, "サービスとしての起動を中止します")) << folder.readFile(serverLogName);
}

// A stop that comes while the service is still starting its server ends
// the server as well: left running, it would hold the folder's instance
// lock, and every later start of the service would fail.
TEST_F(ServiceControlTest, AStopWhileTheServiceStartsEndsItsServerToo)
{
    int portNo = freeTcpPort();
    installAndCloseServer(portNo);
    EXPECT_EQ(sc("start CorvdService"), 0u);
    sc("stop CorvdService");
    ASSERT_TRUE(waitForState(SERVICE_STOPPED)) << folder.readFile(serviceLogName);
    EXPECT_TRUE(logged(folder, serverLogName, "終了")) << folder.readFile(serverLogName);
    EXPECT_TRUE(waitUntil([&] { return !folder.exists("Corvdrchk.tmp"); }, Deadline(std::chrono::seconds(30))));

    // The next start finds the folder free.
    EXPECT_EQ(sc("start CorvdService"), 0u);
    ASSERT_TRUE(waitForState(SERVICE_RUNNING)) << folder.readFile(serviceLogName);
    ASSERT_TRUE(waitForPort(portNo));
    EXPECT_EQ(sc("stop CorvdService"), 0u);
    ASSERT_TRUE(waitForState(SERVICE_STOPPED));
}
