#include "foundation/text/LCharsetConverter.h"

#include <windows.h>

#include <string>

#include "foundation/text/CharClass.h"

namespace corvane {

namespace {

constexpr UINT kShiftJis = 932;

// Length of the whole characters at the start of Shift-JIS text: all of it
// unless it ends in a lead byte whose trail byte has not come yet.
int wholeShiftJis(const unsigned char* p, int n)
{
    int i = 0;
    while (i < n) {
        if (isLeadByte(p[i])) {
            if (i + 1 >= n) return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

// The same for UTF-8: a sequence at the end that its lead byte says is
// longer than what arrived waits for the rest.
int wholeUtf8(const unsigned char* p, int n)
{
    for (int back = 1; back <= 3 && back <= n; ++back) {
        unsigned char c = p[n - back];
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

void recode(UINT from, UINT to, const char* bytes, int n, LString& out)
{
    if (n <= 0) return;
    int wide = MultiByteToWideChar(from, 0, bytes, n, nullptr, 0);
    if (wide <= 0) return;
    std::wstring text(wide, L'\0');
    MultiByteToWideChar(from, 0, bytes, n, text.data(), wide);
    int size = WideCharToMultiByte(to, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    char* tail = out.reserveTail(size);
    out.commitTail(WideCharToMultiByte(to, 0, text.data(), wide, tail, size, nullptr, nullptr));
}

}  // namespace

void LCharsetConverter::convert(const char* bytes, int n, LString& out)
{
    if (n < 0) return;
    carry_.append(bytes, n);
    const unsigned char* p = carry_.bytes();
    int whole = direction_ == kShiftJisToUtf8 ? wholeShiftJis(p, carry_.length()) : wholeUtf8(p, carry_.length());
    if (direction_ == kShiftJisToUtf8) recode(kShiftJis, CP_UTF8, carry_.data(), whole, out);
    else recode(CP_UTF8, kShiftJis, carry_.data(), whole, out);
    carry_.erase(0, whole);
}

}  // namespace corvane
