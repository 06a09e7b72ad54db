// CommunicationWindow: an MDI child of the main frame that shows one
// connection's traffic as coloured text, each stream in its own font.
//
// Sessions hand it text from their own threads while holding their
// connection's locks, and the GUI thread takes those locks too; so they
// never touch the control. showTraffic only copies the bytes, with their
// font, into a queue under the window's lock and posts the window one
// message; the GUI thread appends what has queued up, at most a few times
// a second, so that twenty busy windows leave it time for everything else.
// Neither the queue nor the text grows without bound: the oldest text goes
// first.
//
// The connection owns the object; the object is destroyed on the GUI
// thread only: by release when the connection ends, or when the operator
// reopens a window he closed. Closing by the operator destroys the window
// and leaves the object, which drops what it is shown from then on.
#pragma once

#include <deque>

#include "foundation/core/LCriticalSection.h"
#include "server/app/ConnectionWindow.h"
#include "toolkit/controls/LRichEditHost.h"
#include "toolkit/windows/LMsgWindow.h"

namespace corvane {

class Connection;
class MainFrame;

class CommunicationWindow : public LMsgWindow, public ConnectionWindow {
public:
    // Creates the window for the connection and registers it with the
    // frame; null when the window cannot be created. GUI thread.
    static CommunicationWindow* open(MainFrame& frame, Connection& connection);

    bool isReady() override;
    void restoreAndFocus() override;
    void setCaption(const char* text) override;
    void release() override;
    void showTraffic(const char* bytes, int n, const LFont& font) override;
    // Appends in the format the last text had. Any thread.
    void appendText(const char* bytes, int length);

    // The connection shown, null once it has ended. GUI thread; reach it
    // through withLiveConnection.
    Connection* connection();
    // GUI thread.
    bool hasSelection();
    void copySelection();
    // The text shown (for the tests and the clipboard). GUI thread.
    int textLength() { return text_.textLength(); }

protected:
    ~CommunicationWindow() override;

    int onCreate() override;
    int onClose() override;
    int onDestroy() override;
    int onSize(int width, int height, int sizeType) override;
    int onSetFocus() override;
    int onParentNotify(int event, int childId, LPARAM lParam) override;
    int onUser0(WPARAM wParam, LPARAM lParam) override;
    int onUser1(WPARAM wParam, LPARAM lParam) override;
    int onUser2(WPARAM wParam, LPARAM lParam) override;
    int onUser106(WPARAM wParam, LPARAM lParam) override;
    int onTimer() override;

private:
    struct Chunk {
        bool hasFont;
        LFont font;
        LString text;
    };

    CommunicationWindow(MainFrame& frame, Connection& connection);
    // Under lock_.
    void queue(const char* bytes, int length, const LFont* font);
    // Takes the held lead byte of the stream in front of text, and holds
    // back the one text ends with.
    void joinSplitCharacters(LString& text, const LFont* font);
    void trimPending();
    void postOnce(UINT message, bool& posted);
    void appendPending();

    MainFrame& frame_;
    LCriticalSection lock_;
    Connection* connection_;
    bool ready_ = false;
    // The window's handle as other threads may post to it: set on
    // creation, cleared before the window goes.
    HWND postTarget_ = nullptr;
    std::deque<Chunk> pending_;
    // The lead byte a piece of a stream ended with, kept for the stream's
    // next piece: a double-byte character split between two reads must
    // reach the control whole. One per stream (told apart by font).
    std::deque<Chunk> heldLeadBytes_;
    int pendingBytes_ = 0;
    bool appendPosted_ = false;
    // GUI thread: when the last append ended, and how long to wait after
    // it before the next.
    DWORD lastAppend_ = 0;
    DWORD appendGap_ = 200;
    LString caption_;
    bool captionPosted_ = false;
    LRichEditHost text_;
};

}  // namespace corvane
