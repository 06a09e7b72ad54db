// The operator edits what running sessions were made from: a port whose
// client is connected, the communication method of a live connection. The
// sessions keep their own copies; the next client gets the new settings;
// a connection that ends while its dialog is open takes nothing.
//
// A real main frame is the server's window here, so listen ports hand their
// clients to this thread, which pumps messages while it waits (and the
// dialogs pump them while they are open).
#include "server/tests/PortTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "gui/dialogs/SettingsDialogs.h"
#include "gui/tests/DialogDriver.h"
#include "gui/tests/FrameFixture.h"
#include "server/ports/Connection.h"
#include "server/ports/ListenPort.h"
#include "tests/support/TestFolder.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

class EditsWhileSessionsRun : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        registerServerWindow(frame.get());
        setAcceptPause(0);
        config = std::make_unique<ServerConfig>(configName.c_str());
        // Clients from this computer come in without a login.
        config->settings().policyLocal = 2;
        config->settings().policyIntra = 2;
        config->settings().policyInter = 2;
    }

    void TearDown() override
    {
        clients.clear();
        EXPECT_TRUE(pumpUntil([] { return connectionCount() == 0; }));
        while (ListenPort* port = listenPortAt(0)) delete port;
        withdrawServerWindow();
        setAcceptPause(100);
        config.reset();
        FrameTest::TearDown();
    }

    // A terminal port: its session admits the client and keeps it.
    ListenPort* openPort(int portNo)
    {
        auto* record = new PortRecord;
        record->portNo = portNo;
        record->portType = kPortTerminal;
        record->openWindowF = 0;
        config->appendPort(record);
        return new ListenPort(*config, record);
    }

    // A client of `portNo` that the server has made a connection for.
    Connection* connect(int portNo)
    {
        int before = connectionCount();
        clients.push_back(std::make_unique<TestClient>());
        EXPECT_TRUE(clients.back()->connect(portNo));
        EXPECT_TRUE(pumpUntil([&] { return connectionCount() == before + 1; }));
        return connectionAt(before);
    }

    static int recordPort(Connection* connection)
    {
        int portNo = -1;
        withHeldConnection(connection, [&](Connection& c) {
            std::unique_ptr<PortRecord> copy(c.getRecordCopy());
            portNo = copy->portNo;
        });
        return portNo;
    }

    // Runs `dialog` on this thread while `user` acts on another.
    static void runWith(const std::function<void()>& dialog, const std::function<void()>& user)
    {
        std::thread player(user);
        dialog();
        player.join();
    }

    // Tests run side by side, so each keeps its configuration in a folder
    // of its own.
    TestFolder folder;
    const std::string configName = folder.file("Corvd.cfg");
    std::unique_ptr<ServerConfig> config;
    std::vector<std::unique_ptr<TestClient>> clients;
};

TEST_F(EditsWhileSessionsRun, AnEditedPortKeepsItsClientAndTheNextClientGetsTheNewPort)
{
    int oldNo = freeTcpPort();
    int newNo = freeTcpPort();
    ASSERT_NE(oldNo, newNo);
    openPort(oldNo);
    Connection* first = connect(oldNo);
    ASSERT_NE(first, nullptr);

    runWith([&] { editListenPort(frame->handle(), *config, listenPortAt(0), 0); },
            [&] {
                HWND dialog = waitForWindow("聴取ポートの編集");
                ASSERT_TRUE(dialog);
                SetDlgItemTextA(dialog, 3001, std::to_string(newNo).c_str());
                press(dialog, IDOK);
            });

    ASSERT_EQ(listenPortCount(), 1);
    EXPECT_EQ(listenPortAt(0)->record().portNo, newNo);
    EXPECT_EQ(config->portCount(), 1) << "the old port's record went with it";
    EXPECT_EQ(connectionCount(), 1);
    EXPECT_EQ(recordPort(first), oldNo) << "the running session keeps its copy";
    EXPECT_FALSE(clients[0]->closedByPeer(200));

    Connection* second = connect(newNo);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(recordPort(second), newNo);
    TestClient refused;
    EXPECT_FALSE(refused.connect(oldNo));

    std::string saved = folder.readFile("Corvd.cfg");
    EXPECT_NE(saved.find("portNo=(" + std::to_string(newNo) + ")"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("portNo=(" + std::to_string(oldNo) + ")"), std::string::npos) << saved;

    // The first client leaves after its port has gone: its connection ends
    // cleanly on its own copy.
    clients[0]->close();
    EXPECT_TRUE(pumpUntil([] { return connectionCount() == 1; }));
}

// A session that is not in its data loop cannot take a new method; one
// that is gets it in its own record, and the port's record stays as it was.
TEST_F(EditsWhileSessionsRun, TheMethodOfALiveConnectionGoesToItsSessionOnly)
{
    int portNo = freeTcpPort();
    ListenPort* port = openPort(portNo);
    Connection* connection = connect(portNo);
    ASSERT_NE(connection, nullptr);
    withLiveConnection(connection, [](Connection& c) { c.activeF = 0; });

    std::string message;
    runWith([&] { editCommunicationMethod(frame->handle(), connection); },
            [&] { message = answerMessageBox(kProductTitle); });
    EXPECT_EQ(message, "現在は設定できません");

    // As a session in its data loop marks itself.
    withLiveConnection(connection, [](Connection& c) { c.activeF = 1; });
    runWith([&] { editCommunicationMethod(frame->handle(), connection); },
            [&] {
                HWND dialog = waitForWindow("通信方法 (ターミナル)");
                ASSERT_TRUE(dialog);
                click(dialog, 3001);  // echo off
                press(dialog, IDOK);
            });
    int echo = -1;
    withHeldConnection(connection, [&](Connection& c) {
        std::unique_ptr<PortRecord> copy(c.getRecordCopy());
        echo = copy->echoF;
    });
    EXPECT_EQ(echo, 0);
    EXPECT_EQ(port->record().echoF, 1);
}

// The client leaves while the operator still has the dialog open: OK then
// finds no connection and writes nowhere.
TEST_F(EditsWhileSessionsRun, AConnectionThatEndsUnderItsMethodDialogTakesNothing)
{
    int portNo = freeTcpPort();
    openPort(portNo);
    Connection* connection = connect(portNo);
    ASSERT_NE(connection, nullptr);
    withLiveConnection(connection, [](Connection& c) { c.activeF = 1; });

    bool ended = false;
    runWith([&] { editCommunicationMethod(frame->handle(), connection); },
            [&] {
                HWND dialog = waitForWindow("通信方法 (ターミナル)");
                ASSERT_TRUE(dialog);
                clients[0]->close();
                ended = becomes([] { return connectionCount() == 0; });
                click(dialog, 3001);
                press(dialog, IDOK);
            });
    EXPECT_TRUE(ended);
    EXPECT_EQ(connectionCount(), 0);
}

}  // namespace
