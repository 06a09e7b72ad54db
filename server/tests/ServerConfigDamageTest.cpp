// Damaged, cut and random configuration files: the server starts with what
// could be read and the defaults for the rest, and never hangs or crashes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "foundation/streams/LBufferedStream.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/core/Library.h"
#include "server/config/ServerConfig.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

constexpr WindowsPlatform kWindows10 = {false, 10};

// One damaged file and what loading must leave: the load result, the number of port records, the
// first record's portNo when there is one, and policyInter, whose default is 0.
struct DamagedFile {
    const char* name;
    const char* text;
    int loadResult;
    int ports;        // records after loading
    int firstPortNo;  // of the first record, when there is one
    int policyInter;  // default 0
};

TEST(ServerConfigDamage, LoadsWhatCameBeforeTheFault)
{
    // The settings-section cases keep only values read before the fault, so "cut in the settings"
    // still has policyInter 1. In "broken value", a bare 2 without parentheses fails the whole
    // read: no ports, and policyInter stays at its default even though its digit was in the file.
    // Text after a closed tree is ignored, so "garbage after the tree" loads its port.
    const DamagedFile cases[] = {
        {"empty", "", LConfigFile::kSyntaxError, 0, 0, 0},
        {"comments only", "; nothing\r\n;\r\n", LConfigFile::kSyntaxError, 0, 0, 0},
        {"cut in the settings", "(com=(policyInter=(1) policyLocal=(", LConfigFile::kSyntaxError, 0, 0, 1},
        {"cut in the second port", "(com=(policyInter=(2))port=(i=(portNo=(100))i=(portNo=(200)shellPgm=(sh",
         LConfigFile::kSyntaxError, 2, 100, 2},
        {"broken value", "(com=(policyInter=2) policyLocal=(1))port=(i=(portNo=(5))))", LConfigFile::kSyntaxError, 0, 0,
         0},
        {"broken tuple", "(com=(mainWin=(((1)(2))(0)(1)) policyInter=(1)))", LConfigFile::kSyntaxError, 0, 0, 0},
        {"garbage after the tree", "(port=(i=(portNo=(7))))garbage((", LConfigFile::kLoaded, 1, 7, 0},
        {"no root parenthesis", "port=(i=(portNo=(7)))", LConfigFile::kSyntaxError, 0, 0, 0},
        {"binary", "\x01\xFF\x81(\x00\x7F", LConfigFile::kSyntaxError, 0, 0, 0},
        {"unknown keys only", "(colour=(red) ports=(i=(1)))", LConfigFile::kLoaded, 0, 0, 0},
    };
    testing::TempFolder folder;
    for (const DamagedFile& c : cases) {
        LString name = folder.writeFile("damaged.cfg", c.text);
        ServerConfig config(name.c_str(), kWindows10);
        EXPECT_EQ(config.load(), c.loadResult) << c.name;
        EXPECT_EQ(config.portCount(), c.ports) << c.name;
        if (c.ports > 0) {
            EXPECT_EQ(config.portAt(0)->portNo, c.firstPortNo) << c.name;
        }
        EXPECT_EQ(config.settings().policyInter, c.policyInter) << c.name;
        // policyLocal is 2 in every case, including the ones whose file gives it a value after the
        // fault or cuts it before its digit.
        EXPECT_EQ(config.settings().policyLocal, 2) << c.name;
        // Start-up then makes it usable.
        config.addDefaultPortIfNone();
        EXPECT_GE(config.portCount(), 1) << c.name;
    }
}

// Builds a valid file with 2 ports (the default 23 and 2323), filled column widths and 1 account.
// The cuts and mutations below start from this file.
LString fullTree()
{
    ServerConfig config("unused.cfg", kWindows10);
    config.addDefaultPortIfNone();
    config.appendPort(new PortRecord(kWindows10));
    config.portAt(1)->portNo = 2323;
    config.settings().fillEmptyColumnWidths();
    AccountRecord* account = new AccountRecord;
    account->name = "user";
    config.settings().accounts.append(account);
    LString text;
    LStringStream memory(&text);
    LBufferedStream out(&memory);
    LTransferContext context(out, "w", ServerConfig::kIndentLimit);
    config.transfer(context);
    out.flush();
    return text;
}

// Reads in "r" mode directly, with no load() result. The byte count is passed with the pointer
// because the inputs can hold zero bytes.
void readInto(ServerConfig& config, const std::string& bytes)
{
    LString copy(bytes.data(), static_cast<int>(bytes.size()));
    LStringStream memory(&copy);
    LBufferedStream in(&memory);
    LTransferContext context(in, "r", ServerConfig::kIndentLimit);
    config.transfer(context);
}

// Every cut of a real file reads without harm: each port read is either
// complete or stopped, never more ports than the file held.
TEST(ServerConfigDamage, EveryCutOfARealFileReads)
{
    setJapaneseInterface(true);
    LString full = fullTree();
    // Tries every third cut length, from the empty file up to one byte short of the whole.
    for (int cut = 0; cut < full.length(); cut += 3) {
        ServerConfig config("unused.cfg", kWindows10);
        readInto(config, std::string(full.data(), cut));
        // A cut file can only lose records, never gain them: at most the 2 ports and 1 account the
        // full file held.
        ASSERT_LE(config.portCount(), 2) << cut;
        ASSERT_LE(config.settings().accountCount(), 1) << cut;
        if (config.portCount() == 2) {
            // When both ports are read, the first is still 23, so records keep their file order.
            EXPECT_EQ(config.portAt(0)->portNo, 23) << cut;
        }
    }
}

TEST(ServerConfigDamage, SurvivesRandomBytes)
{
    LString full = fullTree();
    // The fixed seed 99 makes every run see the same inputs.
    std::mt19937 random(99);
    const char alphabet[] = "()=!i \r\n;portcmi0123456789";
    // Rounds rotate three ways: random bytes up to 299 long, up to 299 bytes drawn from the
    // format's own characters, and the full tree with 1 to 8 edits, each overwriting one byte or
    // deleting 1 to 20.
    for (int round = 0; round < 1500; ++round) {
        std::string bytes;
        if (round % 3 == 0) {
            bytes.resize(random() % 300);
            for (char& b : bytes) b = static_cast<char>(random() % 256);
        } else if (round % 3 == 1) {
            bytes.resize(random() % 300);
            // sizeof alphabet - 1 leaves out the terminating zero.
            for (char& b : bytes) b = alphabet[random() % (sizeof alphabet - 1)];
        } else {
            bytes.assign(full.data(), full.length());
            // Stops editing once deletions have emptied the bytes, since random() % 0 would be
            // undefined.
            for (int k = 0, n = 1 + random() % 8; k < n && !bytes.empty(); ++k) {
                size_t at = random() % bytes.size();
                if (random() % 2) bytes[at] = static_cast<char>(random() % 256);
                else bytes.erase(at, 1 + random() % 20);
            }
        }
        ServerConfig config("unused.cfg", kWindows10);
        readInto(config, bytes);
        config.addDefaultPortIfNone();
        ASSERT_GE(config.portCount(), 1);
    }
}

}  // namespace
}  // namespace corvane
