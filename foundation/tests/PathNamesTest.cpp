/*
 * Checks the path helpers and the command-line splitting against tables of inputs and expected
 * results. Each row is fed to the function under test, and every result is compared with the row.
 * The input is streamed into the failure message, so a failing row names itself. The path rows
 * cover backslash separators, drive prefixes, UNC names and double-byte names whose second byte is
 * 0x5C. The command-line tests check that appendArgument followed by splitCommandLine gives back
 * any word, even a lone lead byte, and that the options after it keep their places.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/files/CommandLine.h"
#include "foundation/files/FileUtilities.h"
#include "foundation/files/LPathParts.h"
#include "foundation/files/ModulePath.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

using testing::TempFolder;

TEST(PathNamesTest, PartsOfAPath)
{
    // One row per path. folder is the directory without its trailing backslash and listing is the
    // directory with one. name keeps the extension, ext is the extension without its dot, and base
    // drops only the last extension.
    struct Case {
        const char* path;
        const char* folder;
        const char* listing;
        const char* name;
        const char* ext;
        const char* base;
    };
    // A bare drive, as in "C:" or "C:file.txt", gives the folder "C:." rather than "C:". A doubled
    // separator, as in "a\\\\b.c", is trimmed from folder but kept in listing. Only a dot in the
    // last component counts, so "dir.x\\name" has no extension. "name.." has an empty extension
    // and the base "name.", losing just the final dot.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir", "C:\\dir\\", "file.txt", "txt", "file"},
        {"C:", "C:.", "C:.\\", "", "", ""},
        {"C:file.txt", "C:.", "C:.\\", "file.txt", "txt", "file"},
        {"C:\\file", "C:\\", "C:\\", "file", "", "file"},
        {"\\file.a.b", "\\", "\\", "file.a.b", "b", "file.a"},
        {"file", "", "", "file", "", "file"},
        {"a\\\\b.c", "a", "a\\\\", "b.c", "c", "b"},
        {"dir.x\\name", "dir.x", "dir.x\\", "name", "", "name"},
        {"dir\\name..", "dir", "dir\\", "name..", "", "name."},
        {"dir\\", "dir", "dir\\", "", "", ""},
        {"\\\\server\\share\\f.cfg", "\\\\server\\share", "\\\\server\\share\\", "f.cfg", "cfg", "f"},
        // Trail bytes 0x5C (表, ソ) are not separators.
        {"表\\ソ.txt", "表", "表\\", "ソ.txt", "txt", "ソ"},
        {"ソ表", "", "", "ソ表", "", "ソ表"},
    };
    for (const Case& c : cases) {
        LString folder, listing, name, ext, base;
        // The flag picks the form: false gives the folder without a trailing backslash, true gives
        // the listing with one.
        directory(c.path, folder, false);
        directory(c.path, listing, true);
        nameWithExtension(c.path, name);
        extension(c.path, ext);
        baseName(c.path, base);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(listing, c.listing) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
    }
}

TEST(PathNamesTest, ResultsAreAppended)
{
    // The string starts non-empty to show that both calls append rather than replace: "a\\b" adds
    // "a" and then "b".
    LString text("> ");
    directory("a\\b", text);
    nameWithExtension("a\\b", text);
    EXPECT_EQ(text, "> ab");
}

TEST(PathNamesTest, ReplaceExtension)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    // A leading dot on the new extension is not doubled, and a trailing dot on the path is reused.
    // Only the last extension is replaced, so "x\\a.b.c" becomes "x\\a.b.d". A dot in a folder
    // name, as in "dir.x\\a", is not taken as an extension.
    const Case cases[] = {
        {"a.txt", "log", "a.log"},     {"a", "log", "a.log"},       {"a.", "log", "a.log"},
        {"a.txt", ".log", "a.log"},    {"a", ".log", "a.log"},      {"dir.x\\a", "b", "dir.x\\a.b"},
        {"x\\a.b.c", "d", "x\\a.b.d"}, {"ソ.txt", "cfg", "ソ.cfg"},
    };
    for (const Case& c : cases) {
        LString path(c.path);
        replaceExtension(path, c.ext);
        EXPECT_EQ(path, c.result) << c.path << " + " << c.ext;
    }
}

TEST(PathNamesTest, EnsureTrailingSlash)
{
    struct Case {
        const char* path;
        const char* result;
    };
    // An empty path and a bare drive get no backslash, so "C:" stays drive-relative, and a path
    // already ending in one is left alone. "表" ends in the trail byte 0x5C, which must not be
    // mistaken for a separator, so it still gets a backslash.
    const Case cases[] = {
        {"", ""}, {"C:", "C:"}, {"a", "a\\"}, {"a\\", "a\\"}, {"表", "表\\"}, {"C:\\x", "C:\\x\\"},
    };
    for (const Case& c : cases) {
        LString path(c.path);
        ensureTrailingSlash(path);
        EXPECT_EQ(path, c.result) << c.path;
    }
}

TEST(PathNamesTest, IsAbsolute)
{
    // A leading backslash, or a letter followed by a colon, counts as absolute. A digit before the
    // colon does not, and both an empty string and null give false.
    EXPECT_TRUE(isAbsolute("\\x"));
    EXPECT_TRUE(isAbsolute("C:\\x"));
    EXPECT_TRUE(isAbsolute("c:"));
    EXPECT_FALSE(isAbsolute("x\\y"));
    EXPECT_FALSE(isAbsolute("1:"));
    EXPECT_FALSE(isAbsolute(""));
    EXPECT_FALSE(isAbsolute(nullptr));
}

TEST(PathNamesTest, MakeRelative)
{
    struct Case {
        const char* path;
        const char* base;
        int result;
        const char* after;
    };
    // A result of 0 means the path was absolute. The base is matched case-insensitively, with or
    // without its trailing backslash, and what remains gets a trailing backslash. A different
    // drive, or a base matching only part of a component ("C:\\ab" against "C:\\a"), leaves the
    // whole path with a backslash added. A relative path returns 1 and is left untouched.
    const Case cases[] = {
        {"C:\\a\\b", "C:\\a", 0, "b\\"},  {"c:\\A\\b", "C:\\a\\", 0, "b\\"},        {"C:\\a", "C:\\a", 0, ""},
        {"D:\\q", "C:\\a", 0, "D:\\q\\"}, {"C:\\ab\\c", "C:\\a", 0, "C:\\ab\\c\\"}, {"x\\y", "C:\\", 1, "x\\y"},
    };
    for (const Case& c : cases) {
        LString path(c.path);
        EXPECT_EQ(makeRelative(path, c.base), c.result) << c.path;
        EXPECT_EQ(path, c.after) << c.path;
    }
}

TEST(PathNamesTest, MakeAbsolute)
{
    // A base that is an existing directory is joined with the name directly. A base that is not an
    // existing directory counts as a file, so its own folder is used. An absolute name stays as
    // given.
    TempFolder folder;
    LString inFolder("x.txt");
    makeAbsolute(folder.path(), inFolder);
    EXPECT_EQ(inFolder, folder / "x.txt");

    LString besideFile("x.txt");
    makeAbsolute("C:\\no-such-folder\\Corvd.cfg", besideFile);
    EXPECT_EQ(besideFile, "C:\\no-such-folder\\x.txt");

    LString already("D:\\y.txt");
    makeAbsolute(folder.path(), already);
    EXPECT_EQ(already, "D:\\y.txt");
}

TEST(PathNamesTest, MakePathFillsTheMissingParts)
{
    TempFolder folder;
    struct Case {
        const char* given;
        const char* result;
    };
    // The default path supplies whatever the given one lacks. A bare name takes the default's
    // folder, a folder ending in a backslash takes the default's file name, and an empty string
    // takes both. A path that has both folder and name, relative or not, is kept as it is.
    const Case cases[] = {
        {"x.log", "C:\\logs\\x.log"}, {"D:\\tmp\\", "D:\\tmp\\Corvd.log"}, {"D:\\tmp\\y.log", "D:\\tmp\\y.log"},
        {"", "C:\\logs\\Corvd.log"},  {"sub\\y.log", "sub\\y.log"},
    };
    for (const Case& c : cases) {
        LString path;
        makePath("C:\\logs\\Corvd.log", c.given, path);
        EXPECT_EQ(path, c.result) << c.given;
    }
    // An existing directory is all folder, even without its backslash.
    LString path;
    makePath("C:\\logs\\Corvd.log", folder.path(), path);
    EXPECT_EQ(path, folder / "Corvd.log");
}

TEST(PathNamesTest, ModuleDirectoryHoldsTheProgram)
{
    // The listing form of the module directory plus the program's own name must rebuild the module
    // file name, which ties the three helpers together.
    LString program, folder, listing;
    moduleFileName(program);
    moduleDirectory(folder, false);
    moduleDirectory(listing, true);
    ASSERT_TRUE(isAbsolute(program.c_str())) << program.c_str();
    EXPECT_FALSE(folder.endsWith("\\"));
    LString rebuilt(listing);
    nameWithExtension(program.c_str(), rebuilt);
    EXPECT_EQ(rebuilt, program);
    EXPECT_TRUE(isDirectory(folder.c_str()));
}

TEST(SplitCommandLineTest, QuotedPartsJoinTheirWord)
{
    struct Case {
        const char* line;
        const char* joined;  // each word followed by '|'
    };
    // A quote starts or ends a quoted run inside the current word instead of ending the word. Two
    // quotes inside a quoted run give one literal quote, as in "x""y". An unclosed quote runs to
    // the end of the line. Blanks and tabs separate words, and leading or trailing blanks make no
    // empty words.
    const Case cases[] = {
        {"a \"b c\" d\"\"e", "a|b c|de|"},
        {"  one\ttwo  ", "one|two|"},
        {"\"x\"\"y\"", "x\"y|"},
        {"pre\"in side\"post", "prein sidepost|"},
        {"\"\"", "|"},
        {"\"open to the end", "open to the end|"},
        {"表 ソx", "表|ソx|"},
        {"", ""},
    };
    for (const Case& c : cases) {
        LStringList words;
        splitCommandLine(c.line, words);
        LString joined;
        for (int i = 0; i < words.count(); ++i) {
            joined.append(words.at(i));
            joined.appendChar('|');
        }
        EXPECT_EQ(joined, c.joined) << c.line;
    }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Each word is put between fixed options and the line is split again. Five pieces show that the
// argument neither split nor swallowed its neighbours, and the third piece must equal the word
// byte for byte.
TEST(CommandLine, AnArgumentComesBackAsOneWordByteForByte)
{
    const char* words[] = {
        "plain",
        "C:\\Documents and Settings\\taro",
        "C:\\with blank\\",      // a trailing backslash
        "Z:\\tmp\\作業 表\\ソ",  // trail bytes 0x5C, a blank between
        "echo \"bye\" now",      // quotes inside
        "\"",
        "",
        "tab\there",
    };
    for (const char* word : words) {
        LString line("CorvdCon.exe -dir ");
        appendArgument(line, LString(word));
        line.append(" -cl cmd.exe");
        LStringList split;
        splitCommandLine(line.c_str(), split);
        ASSERT_EQ(split.count(), 5) << line.c_str();
        EXPECT_STREQ(split.at(2).c_str(), word) << line.c_str();
        EXPECT_STREQ(split.at(3).c_str(), "-cl");
    }
    LString line;
    // A word without blanks or quotes is appended bare, with no quotes around it.
    appendArgument(line, LString("nothing-to-quote"));
    EXPECT_STREQ(line.c_str(), "nothing-to-quote");
}

// A word cut inside a character (a home folder typed in the configuration
// mode, a line cut at its limit) ends in a lone lead byte: every lead byte,
// at the end of a word, before a quote or a blank, with or without quoting,
// still comes back as the same word, and the options after it stay options.
TEST(CommandLine, LoneLeadBytesComeBackAsTheyWere)
{
    // Walks the lead bytes 0x81 to 0x9F and 0xE0 to 0xFC. Each one is placed at the end of a word,
    // before a quote, after a blank or a folder, doubled, and inside quotes.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        std::string l(1, static_cast<char>(lead));
        const std::string words[] = {"x" + l, l, l + "\"", "a " + l, "C:\\" + l, l + l, "\"" + l + "\""};
        for (const std::string& word : words) {
            LString line("CorvdCon.exe -dir ");
            // The explicit length keeps the string at exactly the bytes of the word.
            appendArgument(line, LString(word.c_str(), static_cast<int>(word.size())));
            line.append(" -cl cmd.exe");
            LStringList split;
            splitCommandLine(line.c_str(), split);
            ASSERT_EQ(split.count(), 5) << "lead " << lead << " in " << word;
            // Data and length are compared instead of c_str, so a byte lost or added at the end is
            // caught.
            EXPECT_EQ(std::string(split.at(2).data(), split.at(2).length()), word) << "lead " << lead;
            EXPECT_STREQ(split.at(3).c_str(), "-cl") << "lead " << lead << " in " << word;
        }
    }
}

}  // namespace
}  // namespace corvane
