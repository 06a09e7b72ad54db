// Listing the names in a folder, filtered by a pattern and by the kind of
// entry.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

// The class of a directory entry: one bit of each pair. An entry passes a
// mask when every bit of its class is in the mask.
enum EntryClass {
    kEntryHidden = 1,
    kEntryNotHidden = 2,
    kEntrySystem = 4,
    kEntryNotSystem = 8,
    kEntryReadOnly = 16,
    kEntryWritable = 32,
    kEntryDirectory = 64,
    kEntryFile = 128,
};

// Ordinary files, read-only or not.
constexpr int kPlainFiles = kEntryFile | kEntryReadOnly | kEntryWritable | kEntryNotHidden | kEntryNotSystem;
// Every directory, whatever its other attributes.
constexpr int kAllDirectories =
    kEntryDirectory | kEntryReadOnly | kEntryWritable | kEntryHidden | kEntryNotHidden | kEntrySystem | kEntryNotSystem;

int entryClass(unsigned long attributes);

// Appends the names (not paths) in folder (empty: the current one) that
// match pattern and pass classMask. Names starting with '.' are left out.
void listNames(const char* folder, const char* pattern, int classMask, LStringList& names);

}  // namespace corvane
