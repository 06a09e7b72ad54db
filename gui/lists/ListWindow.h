// ListWindow: what the port, connection and account lists share: an MDI
// child of the main frame filled by a report list view, whose rows other
// threads add, change and remove.
//
// Listener and session threads change rows all the time, often while they
// hold their connection's locks, which the GUI thread takes too. So they
// never touch the control: they change the rows kept here under the
// window's lock, which is held only to copy texts, and post the window a
// message; the GUI thread then brings the control up to date. Nobody waits
// for the GUI thread, and a burst of changes costs one message.
//
// Each row keeps the object it shows (a listen port, a connection or an
// account, not owned) and its cell texts, made by the thread that knows the
// object. The GUI thread reads an object only while its row is still here,
// under the lock, and its owner removes the row before the object goes.
//
// Closing only hides the window; the frame's Window menu shows it again.
// At the frame's teardown the window stores its placement and the width of
// every column.
#pragma once

#include <vector>

#include "foundation/core/LCriticalSection.h"
#include "foundation/text/LIntArray.h"
#include "foundation/text/LString.h"
#include "toolkit/controls/LListViewHost.h"
#include "toolkit/windows/LMsgWindow.h"
#include "toolkit/windows/LWindowPlacement.h"

namespace corvane {

class LMenu;
class MainFrame;

class ListWindow : public LMsgWindow {
public:
    static constexpr int kMaxColumns = 5;

    struct Column {
        const char* title;
        bool rightAligned;
    };

    // The window's layout lives in the configuration: `placement` and the
    // saved `widths` (position by position) are read now and written back
    // by saveLayout, under `layoutLock`.
    ListWindow(MainFrame& frame, const char* title, const Column* columns, int columnCount, LWindowPlacement& placement,
               LIntArray& widths, LCriticalSection& layoutLock);
    ~ListWindow() override;

    // Creates the window, shown or hidden as it was saved. GUI thread.
    bool open();
    // Stores the placement and the column widths. GUI thread.
    void saveLayout();

    // GUI thread.
    int selectedCount();
    // The objects of the selected rows, in display order.
    std::vector<void*> selectedItems();
    // The display position of the first selected row; -1 when none is.
    int firstSelectedRow();
    // A header line of the column titles, then every row in display order;
    // cells separated by tabs, lines ended by CR LF.
    LString clipboardText();
    void copyToClipboard();
    // Sorts by the column's text, in its current direction, and flips it.
    void sortByColumn(int column);

protected:
    // Any thread. A row for `item` (replacing its cells when it has one),
    // at `position` (-1: at the end).
    void putRow(void* item, const LString* cells, int position = -1);
    void setCellOf(void* item, int column, const char* text);
    void removeRow(void* item);
    void removeAllRows();
    bool hasRow(void* item);

    // What the subclasses add. GUI thread.
    virtual void fillContextMenu(LMenu& menu, int selected, bool onRow) = 0;
    virtual void onDoubleClick(bool onRow) = 0;
    // Enter and Delete; Ctrl+C copies in every list.
    virtual void onEnterKey() = 0;
    virtual void onDeleteKey() = 0;

    // Sends a frame command, as the menu would.
    void sendToFrame(int command);

    int onCreate() override;
    int onClose() override;
    int onDestroy() override;
    int onSize(int width, int height, int sizeType) override;
    int onSetFocus() override;
    int onNotify(int controlId, NMHDR* header) override;
    int onUser2(WPARAM wParam, LPARAM lParam) override;
    int onTimer() override;
    int onUser106(WPARAM wParam, LPARAM lParam) override;

    MainFrame& frame_;
    LCriticalSection lock_;
    LListViewHost list_;

private:
    struct Row {
        LPARAM key;
        void* item;
        LString cells[kMaxColumns];
        int position;
        bool shown;
        bool changed;
    };

    // Under lock_.
    Row* rowOf(void* item);
    Row* rowWithKey(LPARAM key);
    void requestUpdate();
    // GUI thread, under lock_.
    void applyUpdate();
    void updateControl();
    void showContextMenu(bool onRow);
    static int CALLBACK compareRows(LPARAM a, LPARAM b, LPARAM context);

    const Column* columns_;
    int columnCount_;
    LWindowPlacement& placement_;
    LIntArray& widths_;
    LCriticalSection& layoutLock_;
    std::vector<Row> rows_;
    std::vector<LPARAM> removedKeys_;
    LPARAM nextKey_ = 1;
    // The window's handle as other threads may post to it: set on
    // creation, cleared before the window goes, under lock_.
    HWND postTarget_ = nullptr;
    bool updatePosted_ = false;
    // GUI thread: when the control was last brought up to date.
    DWORD lastUpdate_ = 0;
    std::vector<bool> descending_;
    int sortColumn_ = 0;
};

}  // namespace corvane
