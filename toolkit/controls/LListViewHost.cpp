/*
 * Drives a report-style list view through its window messages; with no control, most calls do
 * nothing or answer 0, -1 or empty. create sizes the control to the parent's client area, and
 * fitParent repeats that later. Titles are kept here so columnTitle answers without asking the
 * control. Each row is found by the integer key in its lParam, which sortRows' compare function
 * also receives.
 */
#include "toolkit/controls/LListViewHost.h"

#include <commctrl.h>

#include "foundation/reporting/ErrorReporter.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {

// Row texts longer than this are cut when read back (clipboard, sorting).
constexpr int kCellLimit = 4096;

// The lambda runs once per process: a failure is reported that one time, and every later create
// returns false.
bool commonControlsLoaded()
{
    static bool loaded = [] {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        if (InitCommonControlsEx(&controls)) return true;
        reportWindowsError("InitCommonControlsEx() failed");
        return false;
    }();
    return loaded;
}

}  // namespace

LListViewHost::~LListViewHost() { destroy(); }

bool LListViewHost::create(HWND parent, int controlId)
{
    // A second create keeps the existing control, with its parent and id unchanged.
    if (control_) return true;
    if (!commonControlsLoaded()) return false;
    parent_ = parent;
    RECT area = {};
    GetClientRect(parent, &area);
    control_ = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, area.right,
                               area.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                               programInstance(), nullptr);
    if (!control_) {
        reportWindowsError("cannot create the list view");
        return false;
    }
    // wParam is the mask, so only the full-row bit changes and other extended styles stay.
    SendMessageA(control_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return true;
}

void LListViewHost::destroy()
{
    // A child window is destroyed with its parent, so the handle may already be dead when this
    // runs.
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    control_ = nullptr;
}

void LListViewHost::addColumn(const char* title, int width, bool rightAligned)
{
    titles_.emplace_back(title);
    if (!control_) return;
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    // Columns go at the end: with two columns added, the next is inserted at position 2 and
    // numbered 2.
    column.iSubItem = columns_;
    if (SendMessageA(control_, LVM_INSERTCOLUMNA, columns_, reinterpret_cast<LPARAM>(&column)) < 0) {
        reportError("cannot add the list column %s", title);
        return;
    }
    ++columns_;
}

int LListViewHost::columnWidth(int column) const
{
    return control_ ? static_cast<int>(SendMessageA(control_, LVM_GETCOLUMNWIDTH, column, 0)) : 0;
}

void LListViewHost::columnTitle(int column, LString& destination) const
{
    if (column >= 0 && column < static_cast<int>(titles_.size())) destination.append(titles_[column]);
}

int LListViewHost::insertRow(int index, LPARAM key)
{
    if (!control_) return -1;
    LVITEMA item = {};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    // A negative index appends: with 5 rows, -1 inserts at 5. The control answers -1 when it
    // refuses the row.
    item.iItem = index < 0 ? rowCount() : index;
    item.pszText = const_cast<char*>("");
    item.lParam = key;
    return static_cast<int>(SendMessageA(control_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void LListViewHost::setCell(int row, int column, const char* text)
{
    if (!control_ || row < 0) return;
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    SendMessageA(control_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void LListViewHost::cellText(int row, int column, LString& destination) const
{
    if (!control_ || row < 0) return;
    char* tail = destination.reserveTail(kCellLimit + 1);
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = tail;
    // Room for kCellLimit bytes plus the terminator, so a 5000-byte cell comes back as its first
    // 4096 bytes.
    item.cchTextMax = kCellLimit + 1;
    int n = static_cast<int>(SendMessageA(control_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
    // n is the number of bytes the control copied; a negative answer commits nothing.
    destination.commitTail(n > 0 ? n : 0);
}

void LListViewHost::deleteRow(int row)
{
    if (control_ && row >= 0) SendMessageA(control_, LVM_DELETEITEM, row, 0);
}

void LListViewHost::deleteAllRows()
{
    if (control_) SendMessageA(control_, LVM_DELETEALLITEMS, 0, 0);
}

int LListViewHost::rowCount() const
{
    return control_ ? static_cast<int>(SendMessageA(control_, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

LPARAM LListViewHost::rowKey(int row) const
{
    if (!control_ || row < 0) return 0;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(control_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

int LListViewHost::findRow(LPARAM key) const
{
    if (!control_) return -1;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = key;
    // A start of -1 searches from the first row; the answer is the first row holding key, or -1.
    return static_cast<int>(
        SendMessageA(control_, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

std::vector<int> LListViewHost::selectedRows() const
{
    std::vector<int> rows;
    if (!control_) return rows;
    // Each call returns the next selected row after row: with rows 1 and 4 selected, the loop
    // collects 1 and 4, then stops at -1.
    int row = -1;
    while ((row = static_cast<int>(SendMessageA(control_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0)
        rows.push_back(row);
    return rows;
}

int LListViewHost::selectedCount() const
{
    return control_ ? static_cast<int>(SendMessageA(control_, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

void LListViewHost::sortRows(PFNLVCOMPARE compare, LPARAM context)
{
    // LVM_SORTITEMS hands compare each row's key, not its index, along with context.
    if (control_) SendMessageA(control_, LVM_SORTITEMS, context, reinterpret_cast<LPARAM>(compare));
}

void LListViewHost::fitParent()
{
    if (!control_ || !parent_) return;
    RECT area = {};
    GetClientRect(parent_, &area);
    MoveWindow(control_, 0, 0, area.right, area.bottom, TRUE);
}

}  // namespace corvane
