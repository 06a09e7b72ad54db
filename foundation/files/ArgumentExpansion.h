// Expanding a program's argument list: response files and wildcards.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

// In place, in this order:
// 1. "@file" and "-f file" (or "/f") are replaced by the words of the file.
//    Words are separated by blanks, tabs, line ends and Ctrl+Z, and may be
//    quoted with " or ' (the quote doubled inside gives one). A word from a
//    response file is not taken as a response file again. When a file
//    cannot be opened, it and every argument after it are dropped.
// 2. The options "-sub" (search subfolders too), "-nosort" (keep the order
//    of discovery), "-hidden" and "-system" (let such files match) are taken
//    out of the list; '/' works for '-', case does not matter.
// 3. An argument that does not start with '-' or '/' and holds '*' or '?'
//    is replaced by the paths of the files that match it, sorted byte-wise.
// Every problem is reported; the first pattern that matches nothing too.
void expandArguments(LStringList& arguments);

}  // namespace corvane
