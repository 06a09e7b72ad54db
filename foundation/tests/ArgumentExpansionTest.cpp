/*
 * Checks expandArguments, which rewrites a list of command-line words in place. Wildcard patterns
 * become matching file paths, options such as -hidden, /SYSTEM, -sub and -NoSort change how every
 * pattern in the list matches, and @name, or -f, -F or /f followed by a name, splices in the words
 * of a response file. The fixture builds a fixed tree in a temporary folder and joins each
 * expanded list with '|', so a whole result compares as one string. Reported errors are captured
 * so their exact text can be checked. listNames and entryClass are checked at the end.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/files/ArgumentExpansion.h"
#include "tests/support/CapturedErrors.h"
#include "foundation/files/DirectoryListing.h"
#include "tests/support/TempFolder.h"

namespace corvane {
namespace {

using testing::CapturedErrors;
using testing::TempFolder;

// A folder with:
//   a.txt b.txt z.log h.txt (hidden) s.txt (system) r.txt (read-only)
//   sub\d.txt sub\e.log sub\only.dat   .skip\f.txt
class ArgumentExpansionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.writeFile("a.txt", "a");
        folder_.writeFile("b.txt", "b");
        folder_.writeFile("z.log", "z");
        folder_.writeFile("h.txt", "h", -1, FILE_ATTRIBUTE_HIDDEN);
        folder_.writeFile("s.txt", "s", -1, FILE_ATTRIBUTE_SYSTEM);
        folder_.writeFile("r.txt", "r", -1, FILE_ATTRIBUTE_READONLY);
        folder_.makeFolder("sub");
        folder_.writeFile("sub\\d.txt", "d");
        folder_.writeFile("sub\\e.log", "e");
        folder_.writeFile("sub\\only.dat", "o");
        folder_.makeFolder(".skip");
        folder_.writeFile(".skip\\f.txt", "f");
    }

    // "~" in an entry stands for the folder's path.
    LString in(const char* entry) const
    {
        LString text(entry);
        text.replaceAll("~", folder_.path());
        return text;
    }

    // Replaces '~' in each argument, expands the list, then appends every resulting entry followed
    // by '|', so an empty result is "" and a single entry x gives "x|".
    LString expand(std::initializer_list<const char*> arguments)
    {
        LStringList list;
        for (const char* a : arguments) list.append(in(a).c_str());
        expandArguments(list);
        LString joined;
        for (int i = 0; i < list.count(); ++i) {
            joined.append(list.at(i));
            joined.appendChar('|');
        }
        return joined;
    }

    TempFolder folder_;
};

TEST_F(ArgumentExpansionTest, APatternBecomesTheSortedPlainFilesThatMatch)
{
    CapturedErrors errors;
    // The unknown option -x passes through unchanged and in place. The pattern leaves out the
    // hidden h.txt and the system s.txt but still matches the read-only r.txt, and it does not
    // reach sub\d.txt without -sub.
    EXPECT_EQ(expand({"first", "~\\*.txt", "-x", "last"}), in("first|~\\a.txt|~\\b.txt|~\\r.txt|-x|last|"));
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST_F(ArgumentExpansionTest, HiddenAndSystemFilesPassOnlyWhenAskedFor)
{
    // The expansion options themselves leave no entry. /SYSTEM after the pattern still takes
    // effect, so these options act on the whole list, and both '-' and '/' forms are accepted
    // whatever their case.
    EXPECT_EQ(expand({"-hidden", "~\\*.txt"}), in("~\\a.txt|~\\b.txt|~\\h.txt|~\\r.txt|"));
    EXPECT_EQ(expand({"~\\*.txt", "/SYSTEM"}), in("~\\a.txt|~\\b.txt|~\\r.txt|~\\s.txt|"));
}

TEST_F(ArgumentExpansionTest, SubSearchesSubfoldersButNotDotFolders)
{
    EXPECT_EQ(expand({"-sub", "~\\*.txt"}), in("~\\a.txt|~\\b.txt|~\\r.txt|~\\sub\\d.txt|"));
}

TEST_F(ArgumentExpansionTest, NosortKeepsTheOrderOfDiscovery)
{
    // Sorted by full path, ~\sub\e.log comes before ~\z.log. With -NoSort the top folder's match
    // comes first, then the subfolder's.
    EXPECT_EQ(expand({"-sub", "~\\*.log"}), in("~\\sub\\e.log|~\\z.log|"));
    EXPECT_EQ(expand({"-sub", "-NoSort", "~\\*.log"}), in("~\\z.log|~\\sub\\e.log|"));
}

TEST_F(ArgumentExpansionTest, APatternWithoutMatchesIsReportedOnce)
{
    CapturedErrors errors;
    // Neither failing pattern stays in the list and only 'keep' survives, but only the first one,
    // *.dat, gets an error line.
    EXPECT_EQ(expand({"~\\*.dat", "~\\*.none", "keep"}), "keep|");
    LString expected("Error: ");
    expected.append(in("~\\*.dat"));
    expected.append(" に一致するファイルがありません\n");
    EXPECT_STREQ(errors.text(), expected.c_str());

    errors.clear();
    // With /sub the same pattern finds sub\only.dat, so nothing is reported.
    EXPECT_EQ(expand({"/sub", "~\\*.dat"}), in("~\\sub\\only.dat|"));
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST_F(ArgumentExpansionTest, OptionsAndQuestionMarks)
{
    // Words starting with '-' or '/' stay as they are even when they hold wildcards, and "-f*" is
    // not taken as -f. '?' matches one character, so only z.log matches ?.log.
    EXPECT_EQ(expand({"-f*", "/x?", "~\\?.log"}), in("-f*|/x?|~\\z.log|"));
}

TEST_F(ArgumentExpansionTest, AResponseFileGivesItsWords)
{
    // The text mixes both quote kinds, uses doubled quotes inside them for a quote, and separates
    // words with CR LF, tab, LF and \x1A. The words after \x1A are still read. The empty '' still
    // yields an empty entry, and @nested inside a response file is kept as a plain word.
    const char content[] =
        "one \"two words\" 'it''s'\r\n\t\"say \"\"hi\"\"\" ''\nthree\x1A"
        "four @nested";
    LString response = folder_.writeFile("args.rsp", content);
    CapturedErrors errors;
    const char* words = "one|two words|it's|say \"hi\"||three|four|@nested|";
    LString expected("x|");
    expected.append(words);
    expected.append("y|");
    EXPECT_EQ(expand({"x", "@~\\args.rsp", "y"}), expected);
    // -F and /f take the next argument as the response file name and give the same words as the @
    // form.
    EXPECT_EQ(expand({"x", "-F", "~\\args.rsp", "y"}), expected);
    EXPECT_EQ(expand({"x", "/f", "~\\args.rsp", "y"}), expected);
    EXPECT_TRUE(errors.empty()) << errors.text();
}

TEST_F(ArgumentExpansionTest, AnUnclosedQuoteIsReportedAndLosesNothing)
{
    // Each unclosed quote is reported with the words gathered inside it, and those words are still
    // added. The double-quoted word ends at the line break, and the single-quoted one at the end
    // of the text.
    folder_.writeFile("bad.rsp", "ok \"not closed\r\nnext 'also open");
    CapturedErrors errors;
    EXPECT_EQ(expand({"@~\\bad.rsp"}), "ok|not closed|next|also open|");
    EXPECT_STREQ(errors.text(),
                 "Error: 応答ファイル内の引用が不正です（not closed）\n"
                 "Error: 応答ファイル内の引用が不正です（also open）\n");
}

TEST_F(ArgumentExpansionTest, AMissingResponseFileDropsTheRest)
{
    CapturedErrors errors;
    // Once a response file cannot be opened, every later argument, including the pattern, is
    // dropped, and only the words before it stay.
    EXPECT_EQ(expand({"a", "@~\\missing.rsp", "b", "~\\*.txt"}), "a|");
    LString expected("Error: 応答ファイル");
    expected.append(in("~\\missing.rsp"));
    expected.append(" を開けません\n");
    EXPECT_STREQ(errors.text(), expected.c_str());

    errors.clear();
    // A trailing -f with no name gets the same message with an empty name in it.
    EXPECT_EQ(expand({"a", "-f"}), "a|");
    EXPECT_TRUE(errors.contains("応答ファイル を開けません"));
}

TEST_F(ArgumentExpansionTest, ListNamesFiltersByClass)
{
    LStringList names;
    // kAllDirectories lists only folders, and the dot folder is skipped, so only sub is left.
    listNames(folder_.path(), "*.*", kAllDirectories, names);
    ASSERT_EQ(names.count(), 1);  // .skip is left out
    EXPECT_EQ(names.at(0), "sub");

    names.clear();
    // With kPlainFiles | kEntryHidden, the system file s.txt still does not match ?.txt.
    listNames(folder_.path(), "?.txt", kPlainFiles | kEntryHidden, names);
    EXPECT_EQ(names.count(), 4);  // a b h r
}

TEST(EntryClassTest, OneBitOfEachPair)
{
    // entryClass sets one bit from each pair: file or directory, writable or read-only, system or
    // not, hidden or not.
    EXPECT_EQ(entryClass(FILE_ATTRIBUTE_NORMAL), kEntryFile | kEntryWritable | kEntryNotSystem | kEntryNotHidden);
    EXPECT_EQ(entryClass(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              kEntryDirectory | kEntryReadOnly | kEntryNotSystem | kEntryHidden);
}

}  // namespace
}  // namespace corvane
