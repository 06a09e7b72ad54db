/*
 * Wraps message boxes, the clipboard and the beep. Message boxes format printf-style text, use the
 * stored application title as caption and are owned by the status window unless an owner is given.
 * LMessageBoxStream turns stream writes into boxes, and clipboard text moves as CF_TEXT.
 */
#include "foundation/reporting/Desktop.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/StatusMessages.h"

namespace corvane {

namespace {

LString& titleText()
{
    // Never freed, so the title outlives static destruction.
    static LString* title = new LString("Brindle Software Application");
    return *title;
}

LString formatText(const char* format, va_list args)
{
    LString text;
    text.appendFormatV(format, args);
    return text;
}

}  // namespace

void setApplicationTitle(const char* title) { titleText().assign(title); }

const char* applicationTitle() { return titleText().c_str(); }

void messageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LString text = formatText(format, args);
    va_end(args);
    MessageBoxA(statusWindow(), text.c_str(), applicationTitle(), MB_OK);
}

void messageBoxFor(HWND owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LString text = formatText(format, args);
    va_end(args);
    MessageBoxA(owner, text.c_str(), applicationTitle(), MB_OK);
}

bool askYesNo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LString text = formatText(format, args);
    va_end(args);
    // MessageBoxA returns 0 on failure, so a box that could not be shown counts as No.
    return MessageBoxA(statusWindow(), text.c_str(), applicationTitle(), MB_YESNO) == IDYES;
}

int LMessageBoxStream::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    LString text(static_cast<const char*>(bytes), count);
    // Drops any text whose first character is a line feed, not only a lone one; a dropped write
    // returns 0.
    if (text.empty() || text.charAt(0) == '\n' || text == "\r\n") return 0;
    MessageBoxA(owner_ ? owner_ : GetActiveWindow(), text.c_str(), caption_.c_str(), MB_OK);
    return text.length();
}

void setClipboardText(const char* text, HWND owner)
{
    if (!text) text = "";
    BOOL opened = OpenClipboard(owner ? owner : statusWindow());
    size_t n = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
    if (block) {
        if (void* p = GlobalLock(block)) {
            std::memcpy(p, text, n);
            GlobalUnlock(block);
        }
    }
    EmptyClipboard();
    // On success the clipboard owns the block, so it is freed only when it was not handed over.
    if (!block || !SetClipboardData(CF_TEXT, block)) {
        if (block) GlobalFree(block);  // the clipboard did not take it
    }
    if (opened) CloseClipboard();
}

void getClipboardText(LString& destination, HWND owner)
{
    BOOL opened = OpenClipboard(owner ? owner : statusWindow());
    HANDLE block = GetClipboardData(CF_TEXT);
    if (block && GlobalSize(block) > 0) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            // strnlen bounded by the block size keeps an unterminated block from being read past
            // its end.
            destination.append(p, static_cast<int>(strnlen(p, GlobalSize(block))));
            GlobalUnlock(block);
        }
    }
    if (opened) CloseClipboard();
}

void beep(int count, int frequency, int duration)
{
    for (int i = 0; i < count; ++i) {
        Beep(static_cast<DWORD>(frequency), static_cast<DWORD>(duration));
        // The pause keeps consecutive beeps apart; it also follows the last one, and a count of 0
        // or less beeps nothing.
        Sleep(50);
    }
}

}  // namespace corvane
