/*
 * Maps file attributes to one bit of each EntryClass pair, and lists a folder through
 * FindFirstFileA and FindNextFileA. An entry is kept only when all its class bits lie in the
 * caller's mask.
 */
#include "foundation/files/DirectoryListing.h"

#include <windows.h>

#include "foundation/files/LPathParts.h"

namespace corvane {

int entryClass(unsigned long attributes)
{
    int c = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kEntryDirectory : kEntryFile;
    c |= (attributes & FILE_ATTRIBUTE_READONLY) ? kEntryReadOnly : kEntryWritable;
    c |= (attributes & FILE_ATTRIBUTE_SYSTEM) ? kEntrySystem : kEntryNotSystem;
    c |= (attributes & FILE_ATTRIBUTE_HIDDEN) ? kEntryHidden : kEntryNotHidden;
    return c;
}

void listNames(const char* folder, const char* pattern, int classMask, LStringList& names)
{
    LString search(folder ? folder : "");
    ensureTrailingSlash(search);
    search.append(pattern ? pattern : "*.*");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(search.c_str(), &found);
    // A missing folder or a pattern without matches leaves names unchanged.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // This skips "." and ".." but also every other name that starts with a dot.
        if (found.cFileName[0] == '.') continue;
        int c = entryClass(found.dwFileAttributes);
        // A hidden writable file has class kEntryFile|kEntryWritable|kEntryNotSystem|kEntryHidden,
        // so kPlainFiles rejects it until kEntryHidden is added.
        if ((c & classMask) == c) names.append(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

}  // namespace corvane
