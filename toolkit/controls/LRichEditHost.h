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
// No line in the control is longer than 1 KB: the control lays out a line
// whole whenever text is added to it, so a line that never ends (a client
// that sends megabytes without a line end) goes on in a new line instead.
//
// The text is kept to a bound: once it grows past `limit` bytes the oldest
// lines go, so a session that runs for days neither slows the window down
// nor eats the server's memory. Cutting the front of a long text costs the
// control a new layout of all that stays (seconds for a megabyte under
// Wine, and emptying it as much), while appending costs only the new text;
// so the host keeps its own copy of what it showed, and when the text is
// too long it replaces the control by a new one and appends the newer half
// again, in its formats.
#pragma once

#include <windows.h>

#include <deque>

#include "foundation/text/LString.h"
#include "toolkit/graphics/LFont.h"

namespace corvane {

class LRichEditHost {
public:
    // Between the last quarter and the last half megabyte of text stays.
    static constexpr int kDefaultLimit = 512 * 1024;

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
    // A piece of the text in one format.
    struct Run {
        bool hasFormat = false;
        LFont font;
        LString text;
    };

    bool makeControl();
    void applyFormat(const LFont& font);
    void breakLongLines(const char* bytes, int length, LString& text);
    void appendToControl(const LString& text);
    // Keeps the newer half of the text: in the runs, then in the control.
    void dropOldestLines();

    HWND control_ = nullptr;
    HWND parent_ = nullptr;
    int controlId_ = 0;
    int limit_ = kDefaultLimit;
    // What the control shows, as appended; at most limit_ bytes.
    std::deque<Run> runs_;
    int runBytes_ = 0;
    // Bytes since the last line break.
    int lineLength_ = 0;
    // The format set last, for the next run.
    bool hasFormat_ = false;
    LFont format_;
};

}  // namespace corvane
