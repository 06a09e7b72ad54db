/*
 * Reads a file's raw bytes and searches them for Shift-JIS text, matching only where a character
 * starts. waitForFileContaining repeats both, rereading the whole file on each poll, until the
 * text appears or the deadline passes.
 */
#include "tests/support/FileBytes.h"

#include <windows.h>

namespace corvane::testing {

std::string readFileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

bool containsShiftJis(std::string_view text, std::string_view wanted)
{
    if (wanted.empty()) return true;
    for (size_t i = 0; i + wanted.size() <= text.size();) {
        if (text.compare(i, wanted.size(), wanted) == 0) return true;
        bool lead = IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i]));
        // In code page 932 a lead byte takes its trail byte with it, so a two-byte character at 0
        // moves i to 2; a lead byte in the last position moves it by 1.
        i += lead && i + 1 < text.size() ? 2 : 1;
    }
    return false;
}

bool waitForFileContaining(const std::string& path, std::string_view wanted, Deadline deadline)
{
    return waitUntil([&] { return containsShiftJis(readFileBytes(path), wanted); }, deadline);
}

}  // namespace corvane::testing
