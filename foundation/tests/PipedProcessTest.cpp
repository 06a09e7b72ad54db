/*
 * Tests LPipedProcess, which runs a command with piped standard streams and serves them on a pump
 * thread, and the runCommand helpers, which run a command to its end. The tests poll with
 * waitUntil, because output, the child's exit and the end of the pump all arrive asynchronously.
 * read appends whatever has arrived to a string. Start failures are checked through CapturedErrors
 * and through the results kNoExitCode, -1 and 10000. The CurrentFolderTest fixture makes a fresh
 * folder the current directory for one test, so files left by a command can be checked by relative
 * name.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/processes/LPipedProcess.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/processes/RunCommand.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Deadline.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;
using testing::waitUntil;

// Reads from the process until the text has come or the deadline passes.
LString readUntil(LPipedProcess& process, const char* wanted, LString& got)
{
    // Each poll appends what has arrived, so got accumulates and the search also finds text split
    // across reads. The wait's own result is ignored, and callers check the text afterwards.
    waitUntil([&] {
        process.read(got);
        return got.findText(wanted) >= 0;
    });
    return got;
}

TEST(LPipedProcessTest, DeletedAtOnceLeavesNoPumpBehind)
{
    // The pump creates the reader and the writer once the child runs; an
    // object deleted meanwhile must stop them too, before the pipes they
    // read and write go.
    int baseline = threadCount();
    // Five rounds of create, write and destroy; after each round the thread count must fall back
    // to the baseline.
    for (int i = 0; i < 5; ++i) {
        {
            LPipedProcess process("cmd.exe /c exit 0");
            process.write("x", 1);
        }
        EXPECT_TRUE(waitUntil([&] { return threadCount() == baseline; })) << "a pump thread outlived its object";
    }
}

TEST(LPipedProcessTest, WithoutAProgramRunsTheNTInterpreter)
{
    LPipedProcess process;
    // With no command line the object runs cmd.exe, and its exit code comes from the exit command
    // written to its input.
    EXPECT_EQ(process.commandLine(), "cmd.exe");
    LString got;
    process.write("exit 5\r\n");
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }));
    EXPECT_TRUE(waitUntil([&] { return process.exitCode() == 5; })) << process.exitCode();
}

TEST(LPipedProcessTest, InputGoesInAndOutputComesBack)
{
    LPipedProcess process("cmd.exe /q");
    LString got;
    // One line at a time: cmd.exe under Wine loses a second line that
    // arrives in the same write.
    process.write("echo piped one\r\n");
    readUntil(process, "piped one\r\n", got);
    EXPECT_GE(got.findText("piped one\r\n"), 0) << got.c_str();
    // 1>&2 sends this line to standard error, so the check shows that error output also reaches
    // read.
    process.write("echo piped two 1>&2\r\n");
    readUntil(process, "piped two", got);
    EXPECT_GE(got.findText("piped two"), 0) << got.c_str();
    process.write("exit\r\n");
    EXPECT_TRUE(waitUntil([&] { return !process.isRunning(); }));
}

TEST(LPipedProcessTest, TheLastOutputOfAChildThatEndsIsKept)
{
    LPipedProcess process("cmd.exe /c echo last words");
    LString got;
    // The pump ends once the child has gone and its output has been taken.
    ASSERT_TRUE(waitUntil([&] {
        process.read(got);
        // isRunning is the child and LThread::isRunning is the pump; both must have ended before
        // the final read.
        return !process.isRunning() && !process.LThread::isRunning();
    }));
    // One more read takes whatever was still left when the pump ended.
    process.read(got);
    EXPECT_GE(got.findText("last words"), 0) << got.c_str();
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(LPipedProcessTest, AProgramThatCannotStartIsReported)
{
    CapturedErrors errors;
    LPipedProcess process("nothere.exe x");
    // A failed start ends the pump thread, and the report names the full command line. exitCode
    // stays kNoExitCode.
    ASSERT_TRUE(waitUntil([&] { return !process.LThread::isRunning(); }));
    EXPECT_TRUE(errors.contains("cannot invoke command 'nothere.exe x'")) << errors.text();
    EXPECT_EQ(process.exitCode(), LPipedProcess::kNoExitCode);
}

TEST(LPipedProcessTest, KillEndsTheChild)
{
    LPipedProcess process("ping -n 100 127.0.0.1");
    // An exit code of STILL_ACTIVE means the child has started and not ended, so kill is tried on
    // a live process.
    ASSERT_TRUE(waitUntil([&] { return process.exitCode() == STILL_ACTIVE; }));
    EXPECT_TRUE(process.kill());
    EXPECT_TRUE(waitUntil([&] { return !process.isRunning(); }));
}

TEST(RunCommandTest, GivesTheExitCodeOrMinusOne)
{
    // A null directory runs the command in the current one. A program that cannot start gives -1
    // and a report.
    EXPECT_EQ(runCommand("cmd.exe /c exit 3", nullptr), 3);
    CapturedErrors errors;
    EXPECT_EQ(runCommand("nothere.exe", nullptr), -1);
    EXPECT_TRUE(errors.contains("cannot invoke command 'nothere.exe'")) << errors.text();
}

// Runs with a fresh folder as the current directory.
class CurrentFolderTest : public ::testing::Test {
protected:
    CurrentFolderTest()
    {
        // Members are built before this body runs, so folder already exists here. The old
        // directory is saved in a MAX_PATH buffer so the destructor can restore it.
        GetCurrentDirectoryA(sizeof previous_, previous_);
        SetCurrentDirectoryA(folder.path());
    }
    // This body runs before the folder member is destroyed, so the current directory leaves the
    // folder before the folder is removed.
    ~CurrentFolderTest() override { SetCurrentDirectoryA(previous_); }

    TempFolder folder;

private:
    char previous_[MAX_PATH];
};

TEST_F(CurrentFolderTest, CapturedOutputComesBackAndTheFileGoes)
{
    LString output;
    // Standard output and standard error both end up in output, and the exit code 4 is returned.
    // The temporary capture file must not remain in the current directory.
    EXPECT_EQ(runCommandCaptured("cmd.exe /c echo captured& echo errors 1>&2& exit 4", nullptr, &output), 4);
    EXPECT_GE(output.findText("captured"), 0) << output.c_str();
    EXPECT_GE(output.findText("errors"), 0) << output.c_str();
    EXPECT_EQ(GetFileAttributesA("VazCommandlineStdout.tmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CurrentFolderTest, CapturedFailureIs10000)
{
    CapturedErrors errors;
    LString output;
    EXPECT_EQ(runCommandCaptured("nothere.exe", nullptr, &output), 10000);
    EXPECT_TRUE(errors.contains("cannot invoke command 'nothere.exe'")) << errors.text();
}

TEST_F(CurrentFolderTest, CommandsRunInTheGivenDirectory)
{
    LString sub = folder.makeFolder("sub");
    // The command writes made.txt relative to the given directory, so the file must appear under
    // sub.
    EXPECT_EQ(runCommand("cmd.exe /c echo x> made.txt", sub.c_str()), 0);
    EXPECT_NE(GetFileAttributesA("sub\\made.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(RunCommandTest, PipedOutputLosesTheMarkerAndNothingElse)
{
    LStringStream output;
    // "ab" is found only if everything between a and b has gone from the piped output, while the
    // second command's line still comes through.
    EXPECT_EQ(runCommandPiped("cmd.exe /c echo a＠±‰b& echo second& exit 2", nullptr, &output), 2);
    EXPECT_GE(output.text().findText("ab"), 0) << output.text().c_str();
    EXPECT_GE(output.text().findText("second"), 0) << output.text().c_str();
    EXPECT_LT(output.text().findText("＠"), 0) << output.text().c_str();
}

TEST(RunCommandTest, PipedFailureIs10000)
{
    CapturedErrors errors;
    // A null output stream is accepted, and a failed start still gives 10000.
    EXPECT_EQ(runCommandPiped("nothere.exe", nullptr, nullptr), 10000);
    EXPECT_TRUE(errors.contains("cannot invoke command 'nothere.exe'")) << errors.text();
}

}  // namespace
}  // namespace corvane
