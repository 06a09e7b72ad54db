// Test support: a fresh folder under the system's temporary folder, removed
// with everything in it when the object goes.
#pragma once

#include <windows.h>

#include <cstring>

#include "foundation/text/LString.h"

namespace corvane::testing {

class TempFolder {
public:
    // Builds <temp>corvane-<pid>-<n>. GetTempPathA's result already ends in a backslash, and the
    // serial keeps several folders of one process apart.
    TempFolder()
    {
        static int serial = 0;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_.append(temp);
        path_.appendFormat("corvane-%lu-%d", GetCurrentProcessId(), ++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() { removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const char* path() const { return path_.c_str(); }
    // The full path of name inside the folder.
    LString operator/(const char* name) const
    {
        // Joins with a backslash: path_ C:\Temp\corvane-12-1 and name "a.txt" give
        // C:\Temp\corvane-12-1\a.txt.
        LString full(path_);
        full.appendChar('\\');
        full.append(name);
        return full;
    }
    LString makeFolder(const char* name) const
    {
        LString full = *this / name;
        CreateDirectoryA(full.c_str(), nullptr);
        return full;
    }
    LString writeFile(const char* name, const char* content, int n = -1, DWORD attributes = 0) const
    {
        LString full = *this / name;
        // CREATE_ALWAYS replaces any file already there, so the file holds exactly the bytes
        // written.
        HANDLE h = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        LString bytes(content, n);
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.length()), &written, nullptr);
        CloseHandle(h);
        // The attributes are set only after the handle is closed, so a read-only attribute cannot
        // get in the way of the write.
        if (attributes) SetFileAttributesA(full.c_str(), attributes);
        return full;
    }
    static LString readFile(const char* path)
    {
        LString content;
        // Sharing both read and write lets the file be read while another process still has it
        // open for writing; a file that cannot be opened gives empty content.
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return content;
        char buffer[4096];
        DWORD got = 0;
        // Reads 4 KB at a time until ReadFile reports zero bytes, which marks the end of the file.
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
            content.append(buffer, static_cast<int>(got));
        CloseHandle(h);
        return content;
    }

private:
    // Deletes depth first: each entry's contents go before the entry itself, and the folder is
    // removed last, once it is empty.
    static void removeTree(const LString& folder)
    {
        LString pattern(folder);
        pattern.append("\\*");
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(pattern.c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // FindFirstFileA also lists "." and ".."; following them would recurse into the
                // folder itself and into its parent.
                if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
                LString entry(folder);
                entry.appendChar('\\');
                entry.append(found.cFileName);
                // Clearing the attributes lets read-only files and folders be deleted. The
                // directory test uses dwFileAttributes as read before this change.
                SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(entry);
                else DeleteFileA(entry.c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }

    LString path_;
};

}  // namespace corvane::testing
