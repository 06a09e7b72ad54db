// LListViewHost: a report-style list view that fills its parent's client
// area, one column per field, each row carrying an integer of the owner's
// (its key).
//
// The control belongs to the thread that created it; every call below is
// for that thread. Owners that are fed rows from other threads keep their
// rows elsewhere and bring the control up to date on their own thread.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "foundation/text/LString.h"

namespace corvane {

class LListViewHost {
public:
    LListViewHost() = default;
    ~LListViewHost();
    LListViewHost(const LListViewHost&) = delete;
    LListViewHost& operator=(const LListViewHost&) = delete;

    // A child of parent covering its client area, with full-row selection.
    bool create(HWND parent, int controlId);
    void destroy();
    HWND handle() const { return control_; }

    void addColumn(const char* title, int width, bool rightAligned);
    int columnCount() const { return columns_; }
    int columnWidth(int column) const;
    // The column's title as given to addColumn.
    void columnTitle(int column, LString& destination) const;

    // At `index` (-1 or past the end: appended); returns the row's index.
    int insertRow(int index, LPARAM key);
    void setCell(int row, int column, const char* text);
    void cellText(int row, int column, LString& destination) const;
    void deleteRow(int row);
    void deleteAllRows();
    int rowCount() const;
    LPARAM rowKey(int row) const;
    // -1 when no row has that key.
    int findRow(LPARAM key) const;
    // In display order.
    std::vector<int> selectedRows() const;
    int selectedCount() const;

    // Reorders the rows; compare gets two rows' keys and the context, and
    // a result below 0 puts the first before the second.
    void sortRows(PFNLVCOMPARE compare, LPARAM context);

    // Covers the parent's client area again.
    void fitParent();

private:
    HWND control_ = nullptr;
    HWND parent_ = nullptr;
    int columns_ = 0;
    std::vector<LString> titles_;
};

}  // namespace corvane
