/*
 * Mirrors a set of rows, each tied to a caller's item pointer, into a list-view control, so that
 * any thread can change rows while only the GUI thread touches the control. Changes go into rows_
 * under lock_, and they either mark a row changed or queue its key for removal. requestUpdate
 * posts one update message, and updateControl later applies the inserts, edits and deletions,
 * rate-limited by onUser2 and the timer. Each row carries a key stored in the control, so rows are
 * found by key even after a sort reorders them.
 */
#include "gui/lists/ListWindow.h"

#include "foundation/reporting/Desktop.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/MainFrame.h"
#include "toolkit/controls/LMenu.h"

namespace corvane {

namespace {

constexpr int kListControlId = 4001;
constexpr UINT kUpdateMessage = WM_USER + 2;
// The shortest time between two updates of the control.
constexpr DWORD kUpdateIntervalMs = 250;
constexpr UINT kLayoutMessage = kUser106Message;

// Byte by byte with ASCII letters folded, so numbers compare as text
// ("100" before "20") and Shift-JIS bytes keep their order.
int compareText(const LString& a, const LString& b)
{
    int n = a.length() < b.length() ? a.length() : b.length();
    for (int i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a.data()[i]);
        unsigned char y = static_cast<unsigned char>(b.data()[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
    return a.length() == b.length() ? 0 : (a.length() < b.length() ? -1 : 1);
}

}  // namespace

// The column count is clamped to kMaxColumns. descending_ holds one sort direction per column, all
// starting ascending.
ListWindow::ListWindow(MainFrame& frame, const char* title, const Column* columns, int columnCount,
                       LWindowPlacement& placement, LIntArray& widths, LCriticalSection& layoutLock)
    : frame_(frame),
      columns_(columns),
      columnCount_(columnCount < kMaxColumns ? columnCount : kMaxColumns),
      placement_(placement),
      widths_(widths),
      layoutLock_(layoutLock),
      descending_(columnCount_, false)
{
    setTitle(title);
}

ListWindow::~ListWindow() { destroyAsOwner(); }

// The placement is applied under the shared layout lock, which guards the stored placement and
// widths.
bool ListWindow::open()
{
    attachToMdiFrame(frame_);
    {
        LLock hold(layoutLock_);
        applyPlacement(placement_);
    }
    return create();
}

// Does nothing before the window exists. The widths are read back from the control, so columns the
// user resized are kept.
void ListWindow::saveLayout()
{
    if (!handle()) return;
    LLock hold(layoutLock_);
    storePlacement(placement_);
    widths_.clear();
    for (int i = 0; i < list_.columnCount(); ++i) widths_.append(list_.columnWidth(i));
}

int ListWindow::onCreate()
{
    list_.create(handle(), kListControlId);
    {
        LLock hold(layoutLock_);
        for (int i = 0; i < columnCount_; ++i)
            list_.addColumn(columns_[i].title, widths_.at(i), columns_[i].rightAligned);
    }
    // postTarget_ is set under lock_. Changes made before the window existed posted nothing, so
    // they are drawn here in one pass.
    LLock hold(lock_);
    postTarget_ = handle();
    updateControl();
    return 1;
}

// Hidden, not gone: the rows keep coming while nobody looks.
int ListWindow::onClose()
{
    ShowWindow(handle(), SW_HIDE);
    return 0;
}

int ListWindow::onDestroy()
{
    {
        // With the target and flag cleared, later changes only pile up in rows_ rather than
        // posting to a window that is gone.
        LLock hold(lock_);
        postTarget_ = nullptr;
        updatePosted_ = false;
    }
    list_.destroy();
    return 1;
}

int ListWindow::onSize(int width, int height, int sizeType)
{
    (void)width, (void)height, (void)sizeType;
    PostMessageA(handle(), kLayoutMessage, 1, 0);
    return 1;
}

int ListWindow::onUser106(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    LLock hold(lock_);
    list_.fitParent();
    return 0;
}

int ListWindow::onSetFocus()
{
    if (list_.handle()) SetFocus(list_.handle());
    return 0;
}

// A busy session changes its counters on every pass; the control follows
// at most a few times a second, taking all that changed meanwhile. The
// flag stays set while the timer runs, so the sessions post nothing more.
int ListWindow::onUser2(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    // Unsigned subtraction stays correct across a tick wrap. Example: with the last update at 1000
    // ms and this message at 1100 ms, since is 100, so a 150 ms timer starts and the update waits.
    DWORD since = GetTickCount() - lastUpdate_;
    if (since < kUpdateIntervalMs) {
        startTimer(static_cast<int>(kUpdateIntervalMs - since));
        return 0;
    }
    applyUpdate();
    return 0;
}

int ListWindow::onTimer()
{
    stopTimer();
    applyUpdate();
    return 0;
}

void ListWindow::applyUpdate()
{
    LLock hold(lock_);
    // Cleared under the same lock as the drawing, so any change made after this point posts a
    // fresh message.
    updatePosted_ = false;
    updateControl();
    lastUpdate_ = GetTickCount();
}

int ListWindow::onNotify(int controlId, NMHDR* header)
{
    // Notifications from any other control, and any code not handled below, return 1.
    if (controlId != kListControlId || !header) return 1;
    switch (header->code) {
    case LVN_KEYDOWN: {
        auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
        // Enter and Delete go to the subclass. Control+C copies through the frame; GetKeyState
        // returns a negative value while Control is held down.
        if (key->wVKey == VK_RETURN) onEnterKey();
        else if (key->wVKey == VK_DELETE) onDeleteKey();
        else if (key->wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) sendToFrame(kCopyCommand);
        return 0;
    }
    // iItem is negative when the click hit no row, and that is what onRow reports.
    case NM_DBLCLK: onDoubleClick(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0); return 0;
    case NM_RCLICK: showContextMenu(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0); return 0;
    case LVN_COLUMNCLICK: sortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem); return 0;
    }
    return 1;
}

void ListWindow::sendToFrame(int command)
{
    // SendMessage waits until the frame has handled the command. Nothing happens while the frame
    // has no window.
    if (frame_.handle()) SendMessageA(frame_.handle(), WM_COMMAND, command, 0);
}

// The frame applies its commands to the active list, so the list whose
// menu opens becomes the active one first.
void ListWindow::showContextMenu(bool onRow)
{
    if (frame_.mdiClient()) SendMessageA(frame_.mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle()), 0);
    LMenu menu(LMenu::kPopup);
    fillContextMenu(menu, selectedCount(), onRow);
    menu.trackPopup(frame_.handle());
}

void ListWindow::putRow(void* item, const LString* cells, int position)
{
    LLock hold(lock_);
    // An item already present keeps its row, key and place; only its texts are replaced. A new row
    // is inserted at position when that lies inside rows_ (for example, 1 among 3 rows). Otherwise
    // it goes at the end (for example, -1 or 5).
    Row* row = rowOf(item);
    if (!row) {
        Row fresh;
        fresh.key = nextKey_++;
        fresh.item = item;
        fresh.position = position;
        fresh.shown = false;
        fresh.changed = false;
        if (position >= 0 && position < static_cast<int>(rows_.size())) {
            row = &*rows_.insert(rows_.begin() + position, fresh);
        } else {
            rows_.push_back(fresh);
            row = &rows_.back();
        }
    }
    for (int i = 0; i < columnCount_; ++i) row->cells[i] = cells[i];
    row->changed = true;
    requestUpdate();
}

void ListWindow::setCellOf(void* item, int column, const char* text)
{
    if (column < 0 || column >= columnCount_) return;
    LLock hold(lock_);
    Row* row = rowOf(item);
    // An unknown item or identical text changes nothing and posts nothing.
    if (!row || row->cells[column] == text) return;
    row->cells[column] = text;
    row->changed = true;
    requestUpdate();
}

void ListWindow::removeRow(void* item)
{
    LLock hold(lock_);
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        if (it->item != item) continue;
        // Only rows already inserted into the control need deleting there; a row never shown
        // simply disappears.
        if (it->shown) removedKeys_.push_back(it->key);
        rows_.erase(it);
        requestUpdate();
        return;
    }
}

void ListWindow::removeAllRows()
{
    LLock hold(lock_);
    for (const Row& row : rows_) {
        if (row.shown) removedKeys_.push_back(row.key);
    }
    rows_.clear();
    requestUpdate();
}

bool ListWindow::hasRow(void* item)
{
    LLock hold(lock_);
    return rowOf(item) != nullptr;
}

ListWindow::Row* ListWindow::rowOf(void* item)
{
    for (Row& row : rows_) {
        if (row.item == item) return &row;
    }
    return nullptr;
}

ListWindow::Row* ListWindow::rowWithKey(LPARAM key)
{
    for (Row& row : rows_) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Posting never waits, so this is safe under any lock; the flag keeps a
// burst of changes to one message.
void ListWindow::requestUpdate()
{
    // Posts no message while one is pending or before the window exists. If posting fails, the
    // flag stays clear, so the next change tries again.
    if (updatePosted_ || !postTarget_) return;
    if (PostMessageA(postTarget_, kUpdateMessage, 0, 0)) updatePosted_ = true;
}

void ListWindow::updateControl()
{
    if (!list_.handle()) return;
    // Removals go first and are found by key, because sorting may have moved the rows.
    for (LPARAM key : removedKeys_) list_.deleteRow(list_.findRow(key));
    removedKeys_.clear();
    for (Row& row : rows_) {
        int index;
        if (!row.shown) {
            // A row not yet in the control is inserted at its requested position along with its
            // key; later changes find it by that key.
            index = list_.insertRow(row.position, row.key);
            row.shown = true;
        } else if (row.changed) {
            index = list_.findRow(row.key);
        } else {
            continue;
        }
        for (int i = 0; i < columnCount_; ++i) list_.setCell(index, i, row.cells[i].c_str());
        row.changed = false;
    }
}

int ListWindow::selectedCount()
{
    LLock hold(lock_);
    // The control is brought up to date first, so its rows and selection match rows_ before they
    // are read.
    updateControl();
    return list_.selectedCount();
}

std::vector<void*> ListWindow::selectedItems()
{
    LLock hold(lock_);
    updateControl();
    std::vector<void*> items;
    for (int index : list_.selectedRows()) {
        if (Row* row = rowWithKey(list_.rowKey(index))) items.push_back(row->item);
    }
    return items;
}

int ListWindow::firstSelectedRow()
{
    LLock hold(lock_);
    updateControl();
    std::vector<int> rows = list_.selectedRows();
    // -1 when nothing is selected; otherwise an index in the control's current, possibly sorted,
    // order.
    return rows.empty() ? -1 : rows.front();
}

LString ListWindow::clipboardText()
{
    LLock hold(lock_);
    updateControl();
    LString text;
    // Tab-separated lines ending in CRLF, with the titles first and the rows in the control's
    // shown order. Example: columns A and B with one row x, y give A, tab, B, CRLF, then x, tab,
    // y, CRLF.
    for (int i = 0; i < columnCount_; ++i) {
        if (i > 0) text.append("\t");
        text.append(columns_[i].title);
    }
    text.append("\r\n");
    int count = list_.rowCount();
    for (int row = 0; row < count; ++row) {
        for (int i = 0; i < columnCount_; ++i) {
            if (i > 0) text.append("\t");
            list_.cellText(row, i, text);
        }
        text.append("\r\n");
    }
    return text;
}

void ListWindow::copyToClipboard() { setClipboardText(clipboardText().c_str(), handle()); }

void ListWindow::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount_) return;
    LLock hold(lock_);
    updateControl();
    sortColumn_ = column;
    // The direction flips after each sort, so the first click on a column sorts ascending and the
    // next click descending.
    list_.sortRows(compareRows, reinterpret_cast<LPARAM>(this));
    descending_[column] = !descending_[column];
}

// Runs inside the control's sort, on the GUI thread, under lock_.
int CALLBACK ListWindow::compareRows(LPARAM a, LPARAM b, LPARAM context)
{
    auto* self = reinterpret_cast<ListWindow*>(context);
    Row* first = self->rowWithKey(a);
    Row* second = self->rowWithKey(b);
    // A key without a row compares equal.
    if (!first || !second) return 0;
    int order = compareText(first->cells[self->sortColumn_], second->cells[self->sortColumn_]);
    return self->descending_[self->sortColumn_] ? -order : order;
}

}  // namespace corvane
