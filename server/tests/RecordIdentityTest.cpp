// Sessions hold on to the live records they came from by identity, since
// the operator may delete a record while its clients stay connected.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/config/ServerConfig.h"

namespace corvane {
namespace {

AccountRecord* addAccount(Settings& settings, const char* name)
{
    auto* account = new AccountRecord;
    account->name = name;
    settings.accounts.append(account);
    return account;
}

TEST(RecordIdentity, ADeletedAccountIsNoLongerFound)
{
    Settings settings;
    uint32_t kim = addAccount(settings, "kim")->id.value();
    uint32_t lee = addAccount(settings, "lee")->id.value();
    ASSERT_NE(kim, lee);

    LString name;
    EXPECT_TRUE(settings.withAccount(lee, [&](AccountRecord& account) { name = account.name; }));
    EXPECT_STREQ(name.c_str(), "lee");

    AccountRecord* gone = settings.accountAt(1);
    settings.accounts.remove(gone);
    delete gone;
    bool ran = false;
    EXPECT_FALSE(settings.withAccount(lee, [&](AccountRecord&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(settings.withAccount(kim, [](AccountRecord&) {}));
    EXPECT_FALSE(settings.withAccount(RecordId::kNone, [](AccountRecord&) {}));
}

TEST(RecordIdentity, ACopyIsAnotherRecordAndWritingBackKeepsTheIdentity)
{
    Settings live;
    uint32_t kim = addAccount(live, "kim")->id.value();
    Settings copy;
    copySettings(live, copy);
    // The connection's own copy must never pass for the live account.
    EXPECT_FALSE(copy.withAccount(kim, [](AccountRecord&) {}));
    copy.accountAt(0)->homeDir = "C:\\kim";
    copySettings(copy, live);
    // A whole-settings write-back replaces the accounts: new identities.
    EXPECT_FALSE(live.withAccount(kim, [](AccountRecord&) {}));

    ServerConfig config;
    auto* record = new PortRecord;
    config.appendPort(record);
    uint32_t id = record->id.value();
    PortRecord edited;
    copyPortRecord(*record, edited);
    EXPECT_NE(edited.id.value(), id);
    edited.portNo = 2323;
    copyPortRecord(edited, *record);  // what the port dialog's OK does
    int portNo = 0;
    EXPECT_TRUE(config.withPort(id, [&](PortRecord& found) { portNo = found.portNo; }));
    EXPECT_EQ(portNo, 2323);
}

TEST(RecordIdentity, ARemovedPortIsNoLongerFound)
{
    ServerConfig config;
    auto* first = new PortRecord;
    auto* second = new PortRecord;
    config.appendPort(first);
    config.appendPort(second);
    uint32_t id = second->id.value();
    ASSERT_TRUE(config.removePort(second));
    EXPECT_FALSE(config.withPort(id, [](PortRecord&) {}));
    EXPECT_TRUE(config.withPort(first->id.value(), [](PortRecord&) {}));
}

// A session reads its account's fields while another session of the same
// account changes them in the configuration mode: what it reads is always
// one whole value, never a half-written one.
TEST(RecordIdentity, FieldsReadThroughTheLookupAreNeverTorn)
{
    Settings settings;
    uint32_t id = addAccount(settings, "kim")->id.value();
    const LString shortDir("C:\\a");
    const LString longDir(std::string(5000, 'd').c_str());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; !done; ++i)
            settings.withAccount(id, [&](AccountRecord& account) {
                // The string shrinks and grows again: a reader without
                // the lock would see freed or half-copied bytes.
                account.homeDir = (i % 2) ? longDir : shortDir;
            });
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i) {
        LString copy;
        settings.withAccount(id, [&](AccountRecord& account) { copy = account.homeDir; });
        if (!copy.empty() && copy != shortDir && copy != longDir) ++torn;
    }
    done = true;
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace corvane
