#include "gui/comm/CommunicationWindow.h"

#include "foundation/network/HostAddress.h"
#include "foundation/text/CharClass.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/MainFrame.h"
#include "server/ports/Connection.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

namespace {

constexpr int kTextControlId = 4001;
constexpr UINT kContextMenuMessage = WM_USER;
constexpr WPARAM kContextMenuRequest = 1;
constexpr UINT kAppendMessage = WM_USER + 1;
constexpr UINT kCaptionMessage = WM_USER + 2;
// What waits for the GUI thread is bounded: a GUI thread held up (a modal
// question) must not let a busy session fill the memory, and one append
// must not cost the GUI thread seconds. During a flood the window shows
// the newest traffic; what came in between is dropped, oldest first.
constexpr int kPendingLimit = 64 * 1024;
// Appending is what costs the GUI thread: each window does it at most this
// often, taking all that came meanwhile at once...
constexpr DWORD kAppendIntervalMs = 200;
// ...and after an append that took long, waits this many times as long
// before the next: a control that has become slow (a long text under
// Wine) then costs the GUI thread at most a quarter of its time.
constexpr DWORD kAppendCostFactor = 3;

constexpr const char* kCommMethodItem = "通信方法(&M)";
constexpr const char* kDisconnectItem = "強制切断(&F)";

// Appended text without a font of its own is a stream of its own.
bool sameStream(const LFont* a, const LFont* b) { return a && b ? *a == *b : a == b; }

}  // namespace

CommunicationWindow* CommunicationWindow::open(MainFrame& frame, Connection& connection)
{
    auto* window = new CommunicationWindow(frame, connection);
    window->attachToMdiFrame(frame);
    frame.registerCommWindow(window);
    if (window->create()) return window;
    delete window;
    return nullptr;
}

// The title names the client, the port and what it runs, for example
// "192.168.1.5 - 23 - cmd.exe".
CommunicationWindow::CommunicationWindow(MainFrame& frame, Connection& connection)
    : frame_(frame), connection_(&connection)
{
    LString title = dottedAddress(connection.peerAddress());
    PortRecord* record = connection.getRecordCopy();
    title.appendFormat(" - %d - %s", connection.portNo(), record->shellPgm.c_str());
    delete record;
    setTitle(title.c_str());
}

CommunicationWindow::~CommunicationWindow()
{
    frame_.unregisterCommWindow(this);
    destroyAsOwner();
}

int CommunicationWindow::onCreate()
{
    text_.create(handle(), kTextControlId);
    PostMessageA(handle(), kUser106Message, 1, 0);
    LLock hold(lock_);
    postTarget_ = handle();
    ready_ = true;
    return 1;
}

// The operator closes the window; the object stays with the connection
// and drops what comes from now on.
int CommunicationWindow::onClose()
{
    LLock hold(lock_);
    ready_ = false;
    pending_.clear();
    pendingBytes_ = 0;
    return 1;
}

int CommunicationWindow::onDestroy()
{
    {
        LLock hold(lock_);
        ready_ = false;
        postTarget_ = nullptr;
        appendPosted_ = false;
        captionPosted_ = false;
    }
    text_.destroy();
    return 1;
}

int CommunicationWindow::onSize(int width, int height, int sizeType)
{
    (void)width, (void)height, (void)sizeType;
    PostMessageA(handle(), kUser106Message, 1, 0);
    return 1;
}

int CommunicationWindow::onUser106(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    text_.fitParent();
    return 0;
}

int CommunicationWindow::onSetFocus()
{
    text_.focus();
    return 0;
}

int CommunicationWindow::onParentNotify(int event, int childId, LPARAM lParam)
{
    (void)childId, (void)lParam;
    if (event == WM_RBUTTONDOWN) PostMessageA(handle(), kContextMenuMessage, kContextMenuRequest, 0);
    return 1;
}

// The commands are not ours: they travel on to the frame, which applies
// them to the active communication window, this one.
int CommunicationWindow::onUser0(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (wParam != kContextMenuRequest) return 1;
    SetForegroundWindow(handle());
    if (frame_.mdiClient()) SendMessageA(frame_.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle()), 0);
    text_.focus();
    LMenu menu(LMenu::kPopup);
    menu.appendItem(kCommMethodCommand, kCommMethodItem);
    menu.appendItem(kForceDisconnectCommand, kDisconnectItem);
    menu.trackPopup(handle());
    return 0;
}

// Too soon after the last append the timer brings the next one; the
// sessions do not post again meanwhile (appendPosted_ stays set).
int CommunicationWindow::onUser1(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    DWORD since = GetTickCount() - lastAppend_;
    if (since < appendGap_) {
        startTimer(static_cast<int>(appendGap_ - since));
        return 0;
    }
    appendPending();
    return 0;
}

int CommunicationWindow::onTimer()
{
    stopTimer();
    appendPending();
    return 0;
}

int CommunicationWindow::onUser2(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    LString caption;
    {
        LLock hold(lock_);
        captionPosted_ = false;
        caption = caption_;
    }
    setTitle(caption.c_str());
    return 0;
}

bool CommunicationWindow::isReady()
{
    LLock hold(lock_);
    return ready_;
}

void CommunicationWindow::restoreAndFocus()
{
    if (!handle()) return;
    ShowWindow(handle(), SW_RESTORE);
    if (frame_.mdiClient()) SendMessageA(frame_.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle()), 0);
    SetFocus(handle());
}

void CommunicationWindow::setCaption(const char* text)
{
    LLock hold(lock_);
    caption_ = text ? text : "";
    postOnce(kCaptionMessage, captionPosted_);
}

// The frame may already be gone (the server is ending): the object is
// then left to the end of the process, as no thread may destroy a window
// object but the one that ran its window.
void CommunicationWindow::release()
{
    {
        LLock hold(lock_);
        ready_ = false;
        connection_ = nullptr;
        pending_.clear();
        pendingBytes_ = 0;
    }
    postToMainFrame(new LFunctionTask([this] { delete this; }, true));
}

void CommunicationWindow::showTraffic(const char* bytes, int n, const LFont& font)
{
    LLock hold(lock_);
    queue(bytes, n, &font);
}

void CommunicationWindow::appendText(const char* bytes, int length)
{
    LLock hold(lock_);
    queue(bytes, length, nullptr);
}

void CommunicationWindow::joinSplitCharacters(LString& text, const LFont* font)
{
    for (auto it = heldLeadBytes_.begin(); it != heldLeadBytes_.end(); ++it) {
        if (!sameStream(it->hasFont ? &it->font : nullptr, font)) continue;
        LString joined = it->text;
        joined.append(text);
        text = joined;
        heldLeadBytes_.erase(it);
        break;
    }
    if (!endsInLoneLeadByte(text.bytes(), text.length())) return;
    heldLeadBytes_.emplace_back();
    Chunk& held = heldLeadBytes_.back();
    held.hasFont = font != nullptr;
    if (font) held.font = *font;
    held.text.append(text.data() + text.length() - 1, 1);
    text.setLength(text.length() - 1);
}

void CommunicationWindow::queue(const char* bytes, int n, const LFont* font)
{
    if (!ready_ || n <= 0) return;
    LString text(bytes, n);
    joinSplitCharacters(text, font);
    int length = text.length();
    if (length == 0) return;
    bool joins = !pending_.empty() &&
                 (font ? pending_.back().hasFont && pending_.back().font == *font : !pending_.back().hasFont);
    if (!joins) {
        pending_.emplace_back();
        pending_.back().hasFont = font != nullptr;
        if (font) pending_.back().font = *font;
    }
    pending_.back().text.append(text);
    pendingBytes_ += length;
    trimPending();
    postOnce(kAppendMessage, appendPosted_);
}

// Drops the oldest queued text beyond the limit: whole chunks first, then
// the front of the oldest one, at a line start where there is one and
// never inside a double-byte character.
void CommunicationWindow::trimPending()
{
    while (pendingBytes_ > kPendingLimit && pending_.size() > 1) {
        pendingBytes_ -= pending_.front().text.length();
        pending_.pop_front();
    }
    if (pendingBytes_ <= kPendingLimit) return;
    LString& oldest = pending_.front().text;
    int excess = pendingBytes_ - kPendingLimit;
    int lineEnd = oldest.find('\n', excess);
    int cut = lineEnd >= 0 && lineEnd - excess < kPendingLimit / 2
                  ? lineEnd + 1
                  : characterStartAtOrAfter(oldest.bytes(), oldest.length(), excess);
    oldest.erase(0, cut);
    pendingBytes_ -= cut;
}

// Posting never waits, so this is safe under any lock; the flag keeps a
// burst of traffic to one message.
void CommunicationWindow::postOnce(UINT message, bool& posted)
{
    if (posted || !postTarget_) return;
    if (PostMessageA(postTarget_, message, 0, 0)) posted = true;
}

// Taken out under the lock, appended outside it: the session threads go
// on queueing meanwhile.
void CommunicationWindow::appendPending()
{
    std::deque<Chunk> chunks;
    {
        LLock hold(lock_);
        appendPosted_ = false;
        if (!ready_) return;
        chunks.swap(pending_);
        pendingBytes_ = 0;
    }
    DWORD start = GetTickCount();
    if (!chunks.empty()) {
        text_.setRedraw(false);
        for (const Chunk& chunk : chunks) {
            if (chunk.hasFont) text_.setFormat(chunk.font);
            text_.append(chunk.text.data(), chunk.text.length(), false);
        }
        text_.scrollToEnd();
        text_.setRedraw(true);
    }
    // Counted from the end of this append, so that the GUI thread gets its
    // time in between however long the append took.
    lastAppend_ = GetTickCount();
    DWORD cost = (lastAppend_ - start) * kAppendCostFactor;
    appendGap_ = cost > kAppendIntervalMs ? cost : kAppendIntervalMs;
}

Connection* CommunicationWindow::connection()
{
    LLock hold(lock_);
    return connection_;
}

bool CommunicationWindow::hasSelection() { return text_.selectionLength() > 0; }

void CommunicationWindow::copySelection() { text_.copy(); }

}  // namespace corvane
