/*
 * Exercises LFile's open modes, reading, writing and seeking against real files, then the helpers
 * built on it: fileKind, copy, move, the current directory and line reading. Each test makes its
 * own TempFolder, writes any starting content through it and reads results back with
 * TempFolder::readFile, so no two tests share a file. Inner scopes close a file before its content
 * is read back. Error text is checked through CapturedErrors, including that a flag can switch
 * reporting off.
 */
#include <gtest/gtest.h>

#include "tests/support/CapturedErrors.h"
#include "foundation/files/FileUtilities.h"
#include "foundation/streams/LHandleStream.h"
#include "foundation/streams/LStringStream.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;

// Reads in 100-byte steps until read returns 0. Each call appends to all, so the whole stream ends
// up in one string.
LString readAll(LStream& stream)
{
    LString all;
    while (stream.read(all, 100) > 0) {}
    return all;
}

TEST(LFileTest, AppendCreatesAMissingFileAndWritesFromTheStart)
{
    TempFolder folder;
    LString name = folder / "new.txt";
    {
        // Mode 'a' must create a missing file. tell() is 0 because the new file is empty, so
        // appending starts at the beginning.
        LFile file(name.c_str(), 'a');
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.tell(), 0);
        EXPECT_EQ(file.write("abc"), 3);
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "abc");
}

TEST(LFileTest, AppendWritesAtTheEndOfAnExistingFile)
{
    TempFolder folder;
    LString name = folder.writeFile("old.txt", "first\n");
    {
        LFile file(name.c_str(), 'a');
        EXPECT_EQ(file.write("second\n"), 7);
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "first\nsecond\n");
}

TEST(LFileTest, WriteReplacesTheContent)
{
    TempFolder folder;
    LString name = folder.writeFile("old.txt", "a long old content");
    {
        LFile file(name.c_str(), 'w');
        file.write("new");
    }
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "new");
}

TEST(LFileTest, ReadModeReadsAndCannotWrite)
{
    TempFolder folder;
    LString name = folder.writeFile("data.txt", "content");
    LFile file(name.c_str(), 'r');
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(readAll(file), "content");
    CapturedErrors errors;
    // A write through a read-only handle returns 0 and reports the failing system call by name;
    // the file keeps its content.
    EXPECT_EQ(file.write("x"), 0);
    EXPECT_TRUE(errors.contains("WriteFile()"));
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "content");
}

TEST(LFileTest, ReadingAMissingFileIsReportedWithItsName)
{
    TempFolder folder;
    LString name = folder / "missing.txt";
    CapturedErrors errors;
    LFile file(name.c_str(), 'r');
    EXPECT_FALSE(file.isOpen());
    // The report joins a fixed prefix with the full path, so the path must appear exactly as it
    // was passed in.
    LString expected("Windows Error: cannot open file ");
    expected.append(name);
    EXPECT_TRUE(errors.contains(expected.c_str())) << errors.text();
}

TEST(LFileTest, NoReportWhenReportingIsOff)
{
    TempFolder folder;
    CapturedErrors errors;
    // The third constructor argument turns off only the report; the open still fails.
    LFile file((folder / "missing.txt").c_str(), 'r', false);
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST(LFileTest, AnUnknownModeIsReportedAndOpensWithTheCurrentSettings)
{
    TempFolder folder;
    LString name = folder / "x.txt";
    CapturedErrors errors;
    // An unknown mode letter is reported as an internal error, yet the file still opens and can be
    // written.
    LFile file(name.c_str(), 'x');
    EXPECT_STREQ(errors.text(), "Error: internal : file\n");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.write("written"), 7);
    file.close();
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "written");
}

TEST(LFileTest, ReopeningForWritingAfterReadingCanWrite)
{
    TempFolder folder;
    LString name = folder.writeFile("data.txt", "old");
    LFile file(name.c_str(), 'r');
    // Opening again on an object that was opened for reading switches it to writing, and 'w'
    // replaces the old content.
    ASSERT_TRUE(file.open(name.c_str(), 'w'));
    EXPECT_EQ(file.write("new!"), 4);
    file.close();
    EXPECT_EQ(TempFolder::readFile(name.c_str()), "new!");
}

TEST(LFileTest, SeekToMinusOneGivesTheSize)
{
    TempFolder folder;
    LString name = folder.writeFile("data.txt", "0123456789");
    LFile file(name.c_str(), 'r');
    // seek(-1) moves to the end and returns the size, here 10. Other values are absolute offsets
    // from the start.
    EXPECT_EQ(file.seek(-1), 10);
    EXPECT_EQ(file.tell(), 10);
    EXPECT_EQ(file.seek(4), 4);
    LString rest;
    file.read(rest, 100);
    EXPECT_EQ(rest, "456789");
}

TEST(LFileTest, AClosedStreamReadsNothingAndLeavesTheDestination)
{
    // A default-made stream has no file behind it. Every call returns 0, and read leaves what the
    // destination already held.
    LHandleStream closed;
    LString destination("kept");
    EXPECT_EQ(closed.read(destination, 10), 0);
    EXPECT_EQ(destination, "kept");
    EXPECT_EQ(closed.write("x"), 0);
    EXPECT_EQ(closed.seek(-1), 0);
    EXPECT_EQ(closed.tell(), 0);
}

TEST(FileUtilitiesTest, KindOfPaths)
{
    TempFolder folder;
    LString file = folder.writeFile("f.txt", "x");
    EXPECT_EQ(fileKind(file.c_str()), kPlainFile);
    EXPECT_EQ(fileKind(folder.path()), kDirectory);
    EXPECT_EQ(fileKind((folder / "none").c_str()), kNoFile);
    EXPECT_TRUE(isDirectory(folder.path()));
    EXPECT_FALSE(isDirectory(file.c_str()));
    EXPECT_TRUE(canRead(file.c_str()));
    CapturedErrors errors;
    // canRead on a missing path is a plain false, not a reported error.
    EXPECT_FALSE(canRead((folder / "none").c_str()));
    EXPECT_TRUE(errors.empty());
}

TEST(FileUtilitiesTest, CopyFileCopiesMoreThanOneChunk)
{
    TempFolder folder;
    LString content;
    // 700 numbers with commas make 2,690 bytes: 10 of two bytes, 90 of three and 600 of four.
    for (int i = 0; i < 700; ++i) content.appendFormat("%d,", i);  // several read chunks
    LString source = folder.writeFile("src.bin", content.c_str());
    LString target = folder / "dst.bin";
    EXPECT_EQ(copyFile(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(TempFolder::readFile(target.c_str()), content);
    EXPECT_EQ(TempFolder::readFile(source.c_str()), content);
}

TEST(FileUtilitiesTest, CopyIntoAMissingFolderFailsAndSaysWhere)
{
    TempFolder folder;
    LString source = folder.writeFile("src.txt", "x");
    LString target = folder / "no-such-folder\\dst.txt";
    CapturedErrors errors;
    // With the third argument true, copyFile reports the target it could not open. Both calls
    // return 1, but only the first leaves a message.
    EXPECT_EQ(copyFile(source.c_str(), target.c_str(), true), 1);
    LString expected("cannot open file ");
    expected.append(target);
    EXPECT_TRUE(errors.contains(expected.c_str())) << errors.text();

    errors.clear();
    EXPECT_EQ(copyFile(source.c_str(), target.c_str(), false), 1);
    EXPECT_TRUE(errors.empty());
}

TEST(FileUtilitiesTest, CopyFromAMissingSourceLeavesTheDestinationAlone)
{
    TempFolder folder;
    LString target = folder.writeFile("dst.txt", "precious");
    EXPECT_EQ(copyFile((folder / "missing.txt").c_str(), target.c_str(), false), 1);
    EXPECT_EQ(TempFolder::readFile(target.c_str()), "precious");
}

TEST(FileUtilitiesTest, MoveFileRemovesTheSourceOnlyWhenTheCopyWorked)
{
    TempFolder folder;
    LString source = folder.writeFile("src.txt", "moving");
    LString target = folder / "dst.txt";
    EXPECT_EQ(moveFile(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(fileKind(source.c_str()), kNoFile);
    EXPECT_EQ(TempFolder::readFile(target.c_str()), "moving");

    LString kept = folder.writeFile("kept.txt", "stays");
    // The copy into a missing folder fails, so the source is kept and nothing is lost.
    EXPECT_EQ(moveFile(kept.c_str(), (folder / "none\\x.txt").c_str(), false), 1);
    EXPECT_EQ(TempFolder::readFile(kept.c_str()), "stays");
}

TEST(FileUtilitiesTest, CurrentDirectoryFollowsTheProcess)
{
    TempFolder folder;
    LString before;
    currentDirectory(before);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path()));
    LString inside("prefix:");
    // currentDirectory appends to what the string already holds, as the kept prefix shows. The
    // path is compared without regard to case.
    currentDirectory(inside);
    SetCurrentDirectoryA(before.c_str());
    LString expected("prefix:");
    expected.append(folder.path());
    EXPECT_EQ(inside.compare(expected, LString::kNoCase), 0) << inside.c_str();
}

TEST(FileUtilitiesTest, ReadLinesSkipsWhatItIsAskedTo)
{
    struct Case {
        const char* text;
        bool skipEmpty;
        bool skipComments;
        const char* joined;  // the lines kept, each followed by '|'
    };
    // Only a ; in the first column marks a comment, so the row with a leading space is kept. The
    // CR before an LF is stripped, a last line without an end still counts, and empty text gives
    // no lines.
    const Case cases[] = {
        {";x\n\na\n", true, true, "a|"},
        {";x\n\na\n", false, false, ";x||a|"},
        {";x\n\na\n", true, false, ";x|a|"},
        {";x\n\na\n", false, true, "|a|"},
        {"one\r\ntwo\r\n", false, false, "one|two|"},
        {"last line without end", false, false, "last line without end|"},
        {"", false, false, ""},
        {" ;not a comment\n", true, true, " ;not a comment|"},
    };
    for (const Case& c : cases) {
        LString text(c.text);
        LStringStream stream(&text);
        LStringList lines;
        readLines(stream, c.skipEmpty, c.skipComments, lines);
        LString joined;
        for (int i = 0; i < lines.count(); ++i) {
            joined.append(lines.at(i));
            joined.appendChar('|');
        }
        EXPECT_EQ(joined, c.joined) << "text: " << c.text;
    }
}

}  // namespace
}  // namespace corvane
