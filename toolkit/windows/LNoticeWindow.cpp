/*
 * A notice window that closes itself. It splits its text into lines, sizes itself to them and
 * centres on the screen at creation. It then shows a seconds countdown in its title and closes
 * once the countdown passes secondsToLive. Ctrl+C or WM_COPY copies its text to the clipboard.
 * showNotice formats and logs the text and creates the window, owned by the main window.
 * showThreadMessages shows the collected thread messages as a timed status or as a message box.
 */
#include "toolkit/windows/LNoticeWindow.h"

#include <cstring>

#include "foundation/reporting/Desktop.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/reporting/StatusMessages.h"
#include "foundation/reporting/ThreadMessages.h"

namespace corvane {

namespace {

constexpr int kTickMs = 1000;
constexpr int kBackgroundColor = COLOR_MENU;  // system colour number 4
// Appended to the title on each tick, for example " 3/10".
constexpr const char* kCountdownFormat = " %d/%d";
constexpr const char* kLineBreaks = "\r\n\t";

}  // namespace

LNoticeWindow::LNoticeWindow(const char* text, int secondsToLive) : secondsToLive_(secondsToLive)
{
    // The window has no minimize or maximize box.
    setStyle(WS_OVERLAPPEDWINDOW & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    splitLines(text, lines_);
}

void LNoticeWindow::splitLines(const char* text, LStringList& lines)
{
    // Each run of CR, LF and tab characters ends a line, and empty lines are dropped. For example,
    // "a\r\n\r\nb\tc" gives "a", "b" and "c". Null text gives no lines.
    if (!text) return;
    const char* p = text;
    while (*p) {
        size_t length = std::strcspn(p, kLineBreaks);
        if (length > 0) lines.append(p, static_cast<int>(length));
        p += length;
        p += std::strspn(p, kLineBreaks);
    }
}

void LNoticeWindow::copyText(LString& destination) const
{
    // Every line, including the last one, is followed by CRLF.
    for (int i = 0; i < lines_.count(); ++i) {
        destination.append(lines_.at(i));
        destination.append("\r\n");
    }
}

int LNoticeWindow::onCreate()
{
    // Sizing needs the window handle, so it happens in onCreate. The timer then ticks once a
    // second.
    fitToLines();
    startTimer(kTickMs);
    return 0;
}

// The window is as wide as its widest line (at least kMinimumWidth) and as
// high as all its lines, with a margin around them, and sits in the middle
// of the screen.
void LNoticeWindow::fitToLines()
{
    int widest = 0;
    int totalHeight = 0;
    LPaintContext context;
    // If the context cannot be opened, widest and totalHeight stay 0. The window then gets the
    // minimum width and only frame, caption and margin height.
    if (context.open(handle(), LPaintContext::kClient)) {
        context.selectFont(font_);
        for (int i = 0; i < lines_.count(); ++i) {
            const LString& text = lines_.at(i);
            SIZE size = {};
            if (!GetTextExtentPoint32A(context.dc(), text.c_str(), text.length(), &size)) {
                reportError("GetTextExtentPoint32() failed");
                continue;
            }
            if (size.cx > widest) widest = size.cx;
            totalHeight += size.cy;
        }
    }
    // onPaint spaces lines by this average height. With no lines it is 0, which avoids a division
    // by zero.
    lineHeight_ = lines_.count() > 0 ? totalHeight / lines_.count() : 0;

    int width = (widest > kMinimumWidth ? widest : kMinimumWidth) + 2 * GetSystemMetrics(SM_CXFRAME) + 2 * kMargin;
    int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + totalHeight + 2 * kMargin;
    // A window wider than the screen gets a negative x.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int LNoticeWindow::onTimer()
{
    // With secondsToLive 5, ticks 1 to 5 set the titles " 1/5" to " 5/5". Each is built from
    // ownTitle, so the suffix is replaced rather than piled up. Tick 6 stops the timer and closes
    // the window. A value of 0 or less closes on the first tick.
    ++secondsElapsed_;
    if (secondsElapsed_ <= secondsToLive_) {
        LString title(ownTitle());
        title.appendFormat(kCountdownFormat, secondsElapsed_, secondsToLive_);
        SetWindowTextA(handle(), title.c_str());
    } else {
        stopTimer();
        // The close is queued, so the window is still alive while onTimer finishes.
        PostMessageA(handle(), WM_CLOSE, 0, 0);
    }
    return 0;
}

int LNoticeWindow::onPaint(LPaintContext& paint)
{
    RECT client;
    GetClientRect(handle(), &client);
    FillRect(paint.dc(), &client, GetSysColorBrush(kBackgroundColor));
    paint.selectFont(font_);
    // Text is drawn transparently so the filled background shows around the glyphs.
    SetBkMode(paint.dc(), TRANSPARENT);
    for (int i = 0; i < lines_.count(); ++i) {
        const LString& text = lines_.at(i);
        // Line i is drawn at kMargin + i * lineHeight_.
        if (!TextOutA(paint.dc(), kMargin, kMargin + i * lineHeight_, text.c_str(), text.length()))
            reportWindowsError("TextOut()");
    }
    return 0;
}

int LNoticeWindow::onDestroy()
{
    stopTimer();
    deleteWhenGone();
    // Returning 1 lets the default procedure still handle WM_DESTROY.
    return 1;
}

// Ctrl+C and WM_COPY put the text on the clipboard, as a message box does
// with Ctrl+C: the operator can paste an error into a report.
int LNoticeWindow::onKeyDown(int virtualKey, LPARAM flags)
{
    (void)flags;
    // GetKeyState is negative while Ctrl is down. Any other key, or C without Ctrl, goes to the
    // default procedure.
    if (virtualKey != 'C' || GetKeyState(VK_CONTROL) >= 0) return 1;
    copyToClipboard();
    return 0;
}

int LNoticeWindow::onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COPY) return LMsgWindow::onOtherMessage(message, wParam, lParam, result);
    copyToClipboard();
    return 0;
}

void LNoticeWindow::copyToClipboard()
{
    LString text;
    copyText(text);
    setClipboardText(text.c_str(), handle());
}

HWND showNotice(int seconds, const char* format, ...)
{
    LString text;
    va_list args;
    va_start(args, format);
    text.appendFormatV(format, args);
    va_end(args);
    // The text is logged before the window exists, so it is kept even if creation fails.
    printMessage("%s", text.c_str());

    auto* notice = new LNoticeWindow(text.c_str(), seconds);
    notice->setOwner(mainWindowHandle());
    // If creation fails, the object is deleted and null is returned. The caller never deletes the
    // window.
    if (!notice->create()) {
        delete notice;
        return nullptr;
    }
    HWND window = notice->handle();
    SetForegroundWindow(window);
    return window;
}

void showThreadMessages(int seconds, bool keep)
{
    // Nothing is shown when no thread messages are waiting.
    if (threadMessageCount() == 0) return;
    LString text;
    joinThreadMessages(text, keep);
    text.lfToCrlf();
    // A positive duration gives a timed status notice. Otherwise a message box shows the text
    // until it is dismissed.
    if (seconds > 0) postStatus(seconds, "%s", text.c_str());
    else messageBox("%s", text.c_str());
}

}  // namespace corvane
