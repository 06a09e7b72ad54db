// A fresh folder under the temporary directory, removed with its files.
#pragma once

#include <windows.h>

#include "foundation/LString.h"

namespace corvane {

// Folders are named from the temp path, the process id and a per-process counter, so instances
// within one run get different folders.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        // GetTempPathA returns the path with a trailing backslash, so the format needs no
        // separator.
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        path_.appendFormat("%scorvcfg-%lu-%d", base, GetCurrentProcessId(), ++counter);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    // Only the files directly inside are deleted; RemoveDirectoryA removes a folder only when it
    // is empty.
    ~TempFolder()
    {
        LString pattern = file("*");
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(file(found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    // Copying is deleted so each folder is removed by exactly one destructor.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Joins the folder and name with a backslash; file("*") is the search pattern the destructor
    // uses.
    LString file(const char* name) const
    {
        LString full = path_;
        full.append("\\");
        full.append(name);
        return full;
    }

private:
    LString path_;
};

// Whole files as bytes.
inline LString readWholeFile(const LString& name)
{
    LString text;
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as empty.
    if (h == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, static_cast<int>(got));
    CloseHandle(h);
    return text;
}

inline void writeWholeFile(const LString& name, const char* bytes, int n)
{
    // CREATE_ALWAYS replaces an existing file, so nothing of its old contents remains.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, bytes, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(h);
}

inline void writeWholeFile(const LString& name, const LString& text) { writeWholeFile(name, text.data(), text.length()); }

}  // namespace corvane
