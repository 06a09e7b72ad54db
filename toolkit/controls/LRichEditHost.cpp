#include "toolkit/controls/LRichEditHost.h"

#include <richedit.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/text/CharClass.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {

constexpr const char* kLibraryName = "RICHED32.DLL";
constexpr const char* kClassName = "RICHEDIT";
constexpr int kTwipsPerSize = 16;
constexpr int kFaceNameLimit = 32;
// Past the limit the text is cut back to this part of it, so the cut is
// made once in a while rather than on every append.
constexpr int kKeptDivisor = 2;
// No line in the control is longer: a longer one goes on in the next line.
// The control lays a line out whole at every append to it, so one long
// line (a client that never ends its line) would cost more at each append.
constexpr int kLongestLine = 1024;
// Text goes back into a new control in pieces: one long piece costs the
// control more than the same text in several.
constexpr int kReplaySlice = 8 * 1024;
// Beyond any text: a selection there sits at the very end.
constexpr LONG kBeyondEnd = 0x7FFFFFFF;

bool libraryLoaded()
{
    // Loaded for the life of the process: its window class must outlive
    // every control.
    static bool loaded = [] {
        if (LoadLibraryA(kLibraryName)) return true;
        reportWindowsError("Cannot load RICHED32.DLL");
        return false;
    }();
    return loaded;
}

}  // namespace

LRichEditHost::~LRichEditHost() { destroy(); }

bool LRichEditHost::create(HWND parent, int controlId, int limit)
{
    if (control_) return true;
    if (!libraryLoaded()) return false;
    parent_ = parent;
    controlId_ = controlId;
    limit_ = limit;
    return makeControl();
}

bool LRichEditHost::makeControl()
{
    RECT area = {};
    GetClientRect(parent_, &area);
    control_ = CreateWindowExA(0, kClassName, "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                               area.right, area.bottom, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)), programInstance(), nullptr);
    if (!control_) {
        reportWindowsError("Cannot create window (%s)", kClassName);
        return false;
    }
    // The control's own limit (32K) would stop the text long before ours.
    SendMessageA(control_, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(limit_) * 2);
    PARAFORMAT paragraph = {};
    paragraph.cbSize = sizeof paragraph;
    paragraph.dwMask = PFM_ALIGNMENT;
    paragraph.wAlignment = PFA_LEFT;
    SendMessageA(control_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    return true;
}

void LRichEditHost::destroy()
{
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    control_ = nullptr;
    runs_.clear();
    lineLength_ = 0;
    runBytes_ = 0;
}

void LRichEditHost::setFormat(const LFont& font)
{
    if (!control_) return;
    hasFormat_ = true;
    format_ = font;
    applyFormat(font);
}

void LRichEditHost::applyFormat(const LFont& font)
{
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    if (font.typeFace.length() < kFaceNameLimit) {
        format.dwMask |= CFM_FACE | CFM_CHARSET;
        lstrcpynA(format.szFaceName, font.typeFace.c_str(), kFaceNameLimit);
        format.bCharSet = static_cast<BYTE>(font.charSet);
    }
    format.yHeight = font.pointSize * kTwipsPerSize;
    format.crTextColor = font.color.value();
    if (font.style & LFont::kBold) format.dwEffects |= CFE_BOLD;
    if (font.style & LFont::kItalic) format.dwEffects |= CFE_ITALIC;
    if (font.style & LFont::kUnderline) format.dwEffects |= CFE_UNDERLINE;
    if (font.style & LFont::kStrikeOut) format.dwEffects |= CFE_STRIKEOUT;
    CHARRANGE end = {kBeyondEnd, kBeyondEnd};
    SendMessageA(control_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessageA(control_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

int LRichEditHost::append(const char* bytes, int length, bool scroll)
{
    if (!control_ || length <= 0) return 0;
    // The control takes 0-terminated text; a 0 byte in the traffic would
    // cut the rest, so it shows as a blank.
    LString text;
    breakLongLines(bytes, length, text);
    bool sameRun =
        !runs_.empty() && runs_.back().hasFormat == hasFormat_ && (!hasFormat_ || runs_.back().font == format_);
    if (!sameRun) {
        runs_.emplace_back();
        runs_.back().hasFormat = hasFormat_;
        if (hasFormat_) runs_.back().font = format_;
    }
    runs_.back().text.append(text);
    runBytes_ += text.length();
    if (runBytes_ > limit_) dropOldestLines();
    else appendToControl(text);
    if (scroll) scrollToEnd();
    return length;
}

// Copies bytes to text with a line break wherever a line would grow past
// kLongestLine (never inside a double-byte character), and 0 bytes as
// blanks: the control takes 0-terminated text, and a 0 byte in the
// traffic would cut the rest.
void LRichEditHost::breakLongLines(const char* bytes, int length, LString& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length;) {
        int size = isLeadByte(p[i]) && i + 1 < length ? 2 : 1;
        if (p[i] == '\r' || p[i] == '\n') {
            lineLength_ = 0;
        } else if (lineLength_ + size > kLongestLine) {
            text.append("\r\n");
            lineLength_ = 0;
        }
        if (p[i] != '\r' && p[i] != '\n') lineLength_ += size;
        if (size == 1) text.appendChar(p[i] == 0 ? ' ' : p[i]);
        else text.append(bytes + i, 2);
        i += size;
    }
}

void LRichEditHost::appendToControl(const LString& text)
{
    CHARRANGE end = {kBeyondEnd, kBeyondEnd};
    SendMessageA(control_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessageA(control_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void LRichEditHost::scrollToEnd()
{
    if (control_) SendMessageA(control_, EM_SCROLLCARET, 0, 0);
}

void LRichEditHost::setRedraw(bool on)
{
    if (!control_) return;
    SendMessageA(control_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on) InvalidateRect(control_, nullptr, TRUE);
}

// Cuts at the start of a line where there is one, so that what stays
// begins cleanly, and never inside a double-byte character.
void LRichEditHost::dropOldestLines()
{
    int keep = limit_ / kKeptDivisor;
    while (runBytes_ - static_cast<int>(runs_.front().text.length()) >= keep) {
        runBytes_ -= runs_.front().text.length();
        runs_.pop_front();
    }
    LString& oldest = runs_.front().text;
    int excess = runBytes_ - keep;
    int lineEnd = oldest.find('\n', excess);
    int cut = lineEnd >= 0 ? lineEnd + 1 : characterStartAtOrAfter(oldest.bytes(), oldest.length(), excess);
    oldest.erase(0, cut);
    runBytes_ -= cut;

    // Emptying the control costs as much as cutting it: a new control
    // costs only what is appended to it.
    bool focused = GetFocus() == control_;
    DestroyWindow(control_);
    control_ = nullptr;
    if (!makeControl()) return;
    SendMessageA(control_, WM_SETREDRAW, FALSE, 0);
    for (const Run& run : runs_) {
        if (run.hasFormat) applyFormat(run.font);
        for (int at = 0; at < run.text.length(); at += kReplaySlice) {
            int n = run.text.length() - at < kReplaySlice ? run.text.length() - at : kReplaySlice;
            appendToControl(LString(run.text.data() + at, n));
        }
    }
    if (hasFormat_) applyFormat(format_);
    if (focused) SetFocus(control_);
}

int LRichEditHost::textLength() const { return control_ ? GetWindowTextLengthA(control_) : 0; }

int LRichEditHost::selectionLength() const
{
    if (!control_) return 0;
    CHARRANGE selection = {};
    SendMessageA(control_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    return selection.cpMax - selection.cpMin;
}

void LRichEditHost::copy()
{
    if (control_) SendMessageA(control_, WM_COPY, 0, 0);
}

void LRichEditHost::fitParent()
{
    if (!control_ || !parent_) return;
    RECT area = {};
    GetClientRect(parent_, &area);
    MoveWindow(control_, 0, 0, area.right, area.bottom, TRUE);
}

void LRichEditHost::focus()
{
    if (control_) SetFocus(control_);
}

}  // namespace corvane
