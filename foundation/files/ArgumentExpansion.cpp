/*
 * Expands argument lists in three passes over one LStringList. expandResponseFiles swaps
 * response-file references for the words in those files. takeOptions strips the four search
 * options into an Options value, and expandArguments replaces each wildcard argument with the
 * paths that match it. collectMatches builds those paths from listNames, descending into
 * subfolders on request, and comparePaths orders them byte-wise. Because response files are
 * expanded first, options and patterns read from them are handled like typed ones.
 */
#include "foundation/files/ArgumentExpansion.h"

#include <cstring>

#include "foundation/text/CharClass.h"
#include "foundation/files/DirectoryListing.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LHandleStream.h"
#include "foundation/files/LPathParts.h"

namespace corvane {

namespace {

constexpr const char* kBadQuote = "応答ファイル内の引用が不正です（%s）";
constexpr const char* kCannotOpen = "応答ファイル%s を開けません";
constexpr const char* kNoMatch = "%s に一致するファイルがありません";
constexpr int kReadChunk = 4000;

// The whole rest after '-' or '/' must equal name, ignoring case, so "-subdir" is not "-sub".
bool isOption(const char* argument, const char* name)
{
    if (argument[0] != '-' && argument[0] != '/') return false;
    return LString(argument + 1).compare(name, LString::kNoCase) == 0;
}

// 0x1A is Ctrl+Z, an end-of-file mark in old text files.
bool isResponseSeparator(unsigned char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == 0x1A; }

// Splits the text of a response file into words. An unclosed quote is
// reported; the word keeps what was read and the next line goes on.
void splitResponseText(const LString& text, LStringList& words)
{
    const unsigned char* s = text.bytes();
    int n = text.length();
    int i = 0;
    for (;;) {
        while (i < n && isResponseSeparator(s[i])) ++i;
        if (i >= n) return;
        LString word;
        bool quotedPart = false;
        int quote = 0;
        while (i < n) {
            unsigned char c = s[i];
            if (quote == 0 && isResponseSeparator(c)) break;
            // Inside quotes a line end ends the word, so an unclosed quote affects only its own
            // line.
            if (quote != 0 && (c == '\r' || c == '\n')) break;
            // A lead byte with a byte after it is copied as a pair, so a trail byte equal to a
            // quote or blank keeps no special meaning.
            if (isLeadByte(c) && i + 1 < n) {
                word.append(text.c_str() + i, 2);
                i += 2;
            } else if (quote == 0 && (c == '"' || c == '\'')) {
                quote = c;
                quotedPart = true;
                ++i;
            } else if (quote != 0 && c == quote) {
                // A doubled quote inside a quoted part gives one quote: 'it''s' yields it's.
                if (i + 1 < n && s[i + 1] == quote) {
                    word.appendChar(quote);
                    i += 2;
                } else {
                    quote = 0;
                    ++i;
                }
            } else {
                word.appendChar(c);
                ++i;
            }
        }
        if (quote != 0) reportError(kBadQuote, word.c_str());
        // An empty word survives only when it had a quoted part, so "" gives an empty argument.
        if (!word.empty() || quotedPart) words.append(word.c_str(), word.length());
    }
}

// False when the file cannot be opened.
bool readResponseFile(const char* name, LStringList& words)
{
    LFile file(name, 'r', false);
    if (!file.isOpen()) {
        reportError(kCannotOpen, name);
        return false;
    }
    LString text;
    while (file.read(text, kReadChunk) > 0) {}
    splitResponseText(text, words);
    return true;
}

void expandResponseFiles(LStringList& arguments)
{
    LStringList result;
    for (int i = 0; i < arguments.count(); ++i) {
        const char* argument = arguments.at(i).c_str();
        const char* file = nullptr;
        if (argument[0] == '@') {
            file = argument + 1;
        } else if (isOption(argument, "f")) {
            // The next argument is the file name and is skipped by the loop; with none left the
            // name is empty.
            file = i + 1 < arguments.count() ? arguments.at(++i).c_str() : "";
        } else {
            result.append(argument, arguments.at(i).length());
            continue;
        }
        // A file that cannot be opened ends the loop: it and every later argument are dropped,
        // while what was collected before stays.
        if (!readResponseFile(file, result)) break;
    }
    // arguments is rebuilt only after the loop, which still reads from it.
    arguments.clear();
    for (int i = 0; i < result.count(); ++i) arguments.append(result.at(i).c_str(), result.at(i).length());
}

struct Options {
    bool recursive = false;
    bool sorted = true;
    int mask = kPlainFiles;
};

Options takeOptions(LStringList& arguments)
{
    Options options;
    // i advances only past kept arguments; after removeAt the next argument has moved into
    // position i.
    for (int i = 0; i < arguments.count();) {
        const char* argument = arguments.at(i).c_str();
        if (isOption(argument, "sub")) options.recursive = true;
        else if (isOption(argument, "nosort")) options.sorted = false;
        else if (isOption(argument, "hidden")) options.mask |= kEntryHidden;
        else if (isOption(argument, "system")) options.mask |= kEntrySystem;
        else {
            ++i;
            continue;
        }
        arguments.removeAt(i);
    }
    return options;
}

bool isPattern(const LString& argument)
{
    // An option such as "-x*" is never a pattern.
    if (argument.c_str()[0] == '-' || argument.c_str()[0] == '/') return false;
    return argument.find('*') >= 0 || argument.find('?') >= 0;
}

// Names are appended directly to folder, so folder must be empty or end with a backslash, as the
// subfolder paths built below do.
void collectMatches(const LString& folder, const char* name, const Options& options, LStringList& paths)
{
    LStringList names;
    listNames(folder.c_str(), name, options.mask, names);
    for (int i = 0; i < names.count(); ++i) {
        LString path(folder);
        path.append(names.at(i));
        paths.append(path.c_str(), path.length());
    }
    // Files of a folder come before those of its subfolders; this order is kept only with -nosort.
    if (!options.recursive) return;
    LStringList folders;
    // Subfolders are listed with kAllDirectories, so hidden and system folders are searched even
    // without -hidden or -system; the options change only which files match.
    listNames(folder.c_str(), "*.*", kAllDirectories, folders);
    for (int i = 0; i < folders.count(); ++i) {
        LString inner(folder);
        inner.append(folders.at(i));
        inner.appendChar('\\');
        collectMatches(inner, name, options, paths);
    }
}

int comparePaths(const void* a, const void* b, void*)
{
    // strcmp compares bytes, so "B.txt" sorts before "a.txt".
    return std::strcmp(static_cast<const LString*>(a)->c_str(), static_cast<const LString*>(b)->c_str());
}

}  // namespace

void expandArguments(LStringList& arguments)
{
    expandResponseFiles(arguments);
    Options options = takeOptions(arguments);
    // Only the first pattern without a match is reported; later ones vanish silently.
    bool reportedNoMatch = false;
    for (int i = 0; i < arguments.count();) {
        if (!isPattern(arguments.at(i))) {
            ++i;
            continue;
        }
        LString pattern(arguments.at(i));
        LString folder;
        directory(pattern.c_str(), folder, true);
        LString name;
        nameWithExtension(pattern.c_str(), name);
        LStringList paths;
        collectMatches(folder, name.c_str(), options, paths);
        if (options.sorted) paths.array().sort(comparePaths, nullptr);
        if (paths.count() == 0 && !reportedNoMatch) {
            reportError(kNoMatch, pattern.c_str());
            reportedNoMatch = true;
        }
        // The pattern is replaced in place by its paths, and i moves past them so they are not
        // tested again; with no match the argument is just removed and i stays.
        arguments.removeAt(i);
        for (int k = 0; k < paths.count(); ++k) arguments.array().insertAt(i + k, new LString(paths.at(k)));
        i += paths.count();
    }
}

}  // namespace corvane
