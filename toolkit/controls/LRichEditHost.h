// LRichEditHost: the system's rich-text control ("RICHEDIT" of
// RICHED32.DLL, loaded once per process on first use), filling its
// parent's client area and showing text appended at the end, each piece in
// a font and colour of its own.
//
// The control belongs to the thread that created it, and every call below
// is for that thread. An owner fed from other threads collects their text
// and appends it here on its own thread, so that no other thread ever waits
// for the window's thread.
//
// The text is kept to a bound: once it grows past `limit` bytes the oldest
// whole lines go, so a session that runs for days neither slows the window
// down nor eats the server's memory.
#pragma once

#include <windows.h>

#include "foundation/text/LString.h"
#include "toolkit/graphics/LFont.h"

namespace corvane {

class LRichEditHost {
public:
    // About the last megabyte of text stays.
    static constexpr int kDefaultLimit = 1 << 20;

    LRichEditHost() = default;
    ~LRichEditHost();
    LRichEditHost(const LRichEditHost&) = delete;
    LRichEditHost& operator=(const LRichEditHost&) = delete;

    bool create(HWND parent, int controlId, int limit = kDefaultLimit);
    void destroy();
    HWND handle() const { return control_; }

    // The format for text appended next: face name (when under 32 bytes),
    // height size x 16 twips, colour, bold, italic, underline, strike-out.
    void setFormat(const LFont& font);
    // Appends the bytes as plain text at the very end, whatever the
    // operator selected, and (with scroll) scrolls the caret into view;
    // returns the number of bytes taken.
    int append(const char* bytes, int length, bool scroll = true);
    void scrollToEnd();
    // Off while many pieces are appended at once, so the control draws
    // once at the end instead of after each piece.
    void setRedraw(bool on);
    int textLength() const;
    int selectionLength() const;
    // The selected text onto the clipboard.
    void copy();
    void fitParent();
    void focus();

private:
    void dropOldestLines();

    HWND control_ = nullptr;
    HWND parent_ = nullptr;
    int limit_ = kDefaultLimit;
};

}  // namespace corvane
