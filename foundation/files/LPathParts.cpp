/*
 * Path-name arithmetic on Windows paths. LPathParts scans a path once and records where the folder
 * ends, where the name and extension begin, and whether a backslash occurs. The free functions cut
 * or extend strings at those positions. Only makeAbsolute and makePath (through splitPath) ask the
 * file system, via isDirectory; the rest look at the text alone.
 */
#include "foundation/files/LPathParts.h"

#include "foundation/text/CharClass.h"
#include "foundation/files/FileUtilities.h"

namespace corvane {

LPathParts::LPathParts(const char* path)
{
    if (!path) path = "";
    const unsigned char* s = reinterpret_cast<const unsigned char*>(path);
    // dot is reset at every backslash, so a dot in a folder name never becomes the extension.
    int dot = -1;
    int i = 0;
    // A drive ("C:x") ends the folder part as a backslash would.
    if (isLetterByte(s[0]) && s[1] == ':') directoryEnd_ = nameStart_ = i = 2;
    while (s[i]) {
        // A lead byte and its trail byte are stepped over together, so a trail byte equal to '\\'
        // is not taken for a separator.
        if (isLeadByte(s[i]) && s[i + 1]) {
            i += 2;
        } else if (s[i] == '\\') {
            directoryEnd_ = i;
            hasSeparator_ = true;
            while (s[i] == '\\') ++i;
            nameStart_ = i;
            dot = -1;
        } else {
            // A dot directly followed by another dot is passed over: in "a..b" the dot at index 2
            // is used.
            if (s[i] == '.' && s[i + 1] != '.') dot = i;
            ++i;
        }
    }
    // For "C:\a\b.txt" the scan gives directoryEnd 4, nameStart 5, extensionDot 6 and
    // extensionStart 7, the text length being 10.
    if (dot >= 0) {
        extensionDot_ = dot;
        extensionStart_ = dot + 1;
    } else {
        extensionDot_ = extensionStart_ = i;
    }
}

void directory(const char* path, LString& destination, bool forListing)
{
    if (!path) path = "";
    LPathParts parts(path);
    // forListing cuts just after the last run of backslashes, otherwise just before it.
    int end = forListing ? parts.nameStart() : parts.directoryEnd();
    LString folder(path, end);
    // A root ("\x", "C:\x") keeps its backslash: "C:" alone would mean the
    // current folder of drive C.
    if (!forListing && parts.hasSeparator() && (end == 0 || folder.endsWith(":"))) folder.appendChar('\\');
    if (folder.endsWith(":")) folder.append(forListing ? ".\\" : ".");
    destination.append(folder);
}

void nameWithExtension(const char* path, LString& destination)
{
    if (!path) return;
    destination.append(path + LPathParts(path).nameStart());
}

void extension(const char* path, LString& destination)
{
    if (!path) return;
    destination.append(path + LPathParts(path).extensionStart());
}

void baseName(const char* path, LString& destination)
{
    if (!path) return;
    LPathParts parts(path);
    // For "C:\a\b.txt" this starts at 5 with length 6 - 5 = 1, giving "b"; with no dot the length
    // reaches the end of the text.
    destination.append(path + parts.nameStart(), parts.extensionDot() - parts.nameStart());
}

void replaceExtension(LString& path, const char* newExtension)
{
    if (!newExtension) newExtension = "";
    if (*newExtension == '.') ++newExtension;
    // Cutting at extensionStart keeps an existing dot; a name without one is cut at its end and
    // gets the dot appended next.
    path.setLength(LPathParts(path.c_str()).extensionStart());
    if (path.lastChar() != '.') path.appendChar('.');
    path.append(newExtension);
}

void ensureTrailingSlash(LString& path)
{
    int last = path.lastChar();
    if (last < 0 || last == '\\' || last == ':') return;
    path.appendChar('\\');
}

bool isAbsolute(const char* path)
{
    if (!path) return false;
    if (path[0] == '\\') return true;
    return isLetterByte(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

int makeRelative(LString& path, const char* base)
{
    if (!isAbsolute(path.c_str())) return 1;
    LString prefix(base ? base : "");
    ensureTrailingSlash(prefix);
    ensureTrailingSlash(path);
    // File names do not differ by case.
    if (prefix.length() > 0 && path.startsWithNoCase(prefix.c_str())) path.erase(0, prefix.length());
    return 0;
}

void makeAbsolute(const char* base, LString& path)
{
    if (isAbsolute(path.c_str())) return;
    LString prefix;
    // For base "C:\w\app.cfg", which is not a folder, the prefix becomes "C:\w\" and "x" becomes
    // "C:\w\x"; a null base leaves the prefix empty and path unchanged.
    if (isDirectory(base)) prefix.append(base ? base : "");
    else directory(base, prefix, true);
    ensureTrailingSlash(prefix);
    path.insert(0, prefix.c_str(), prefix.length());
}

namespace {

// Splits a path into its folder (with the trailing backslash) and its name;
// an existing directory is all folder.
void splitPath(const char* path, LString& folder, LString& name)
{
    if (!path || !*path) return;
    if (isDirectory(path)) {
        folder.append(path);
        ensureTrailingSlash(folder);
        return;
    }
    LPathParts parts(path);
    folder.append(path, parts.nameStart());
    name.append(path + parts.nameStart());
}

}  // namespace

void makePath(const char* defaults, const char* given, LString& destination)
{
    LString givenFolder, givenName, defaultFolder, defaultName;
    splitPath(given, givenFolder, givenName);
    splitPath(defaults, defaultFolder, defaultName);
    // With defaults "C:\cfg\app.ini" and given "other.ini", the given folder is empty, so the
    // result is "C:\cfg\other.ini".
    LString result(givenFolder.empty() ? defaultFolder : givenFolder);
    ensureTrailingSlash(result);
    result.append(givenName.empty() ? defaultName : givenName);
    destination.append(result);
}

}  // namespace corvane
