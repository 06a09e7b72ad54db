// LNoticeWindow: a small window that shows a few lines of text for some
// seconds, counts them down in its title and then closes itself.
//
// Notices tell the operator about errors without stopping anything: unlike
// a message box, nobody has to answer them, which matters for a server that
// may run unattended. They are owned by the main window and delete
// themselves when closed.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "toolkit/graphics/LFont.h"
#include "toolkit/windows/LMsgWindow.h"

namespace corvane {

class LNoticeWindow : public LMsgWindow {
public:
    static constexpr int kMinimumWidth = 200;
    static constexpr int kMargin = 10;

    LNoticeWindow(const char* text, int secondsToLive);

    int lineCount() const { return lines_.count(); }
    const LString& line(int index) const { return lines_.at(index); }
    int lineHeight() const { return lineHeight_; }
    int secondsToLive() const { return secondsToLive_; }
    // The lines, each ended by CR LF (what a copy puts on the clipboard).
    void copyText(LString& destination) const;

    // CR, LF and TAB break lines; a run of them is one break, so empty lines
    // vanish.
    static void splitLines(const char* text, LStringList& lines);

protected:
    int onCreate() override;
    int onTimer() override;
    int onPaint(LPaintContext& paint) override;
    int onDestroy() override;
    int onKeyDown(int virtualKey, LPARAM flags) override;
    int onOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void fitToLines();
    void copyToClipboard();

    LStringList lines_;
    int secondsToLive_;
    int secondsElapsed_ = 0;
    int lineHeight_ = 0;
    LFont font_;
};

// Writes the text to messageChannel and opens a notice owned by the main
// window for `seconds`. Returns the notice's window (null when it could not
// be created). GUI thread only; other threads use postStatus.
HWND showNotice(int seconds, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shows the calling thread's collected error texts, if any: joined with line
// breaks (the collection is cleared unless keep), as a notice through
// postStatus when seconds is above 0, else in a message box.
void showThreadMessages(int seconds, bool keep = false);

}  // namespace corvane
