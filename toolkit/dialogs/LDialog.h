// LDialog: a modal dialog bound to the program's variables.
//
// The program builds a dialog for a template, binds each control to a
// variable through an item, and runs it. Opening fills the controls from
// the variables; OK writes them back; Cancel leaves them alone. There is no
// validation inside the dialog: the caller checks the values afterwards and,
// when they are wrong, says so and runs the dialog again with what the user
// entered, so nothing typed is lost.
//
// One item set may serve templates with fewer controls: an item whose
// control the template lacks does nothing.
#pragma once

#include <windows.h>

#include "foundation/text/LPtrArray.h"
#include "foundation/text/LString.h"

namespace corvane {

class LDialogItem;

// Opens help for a context number. WinHelp by default; a program whose help
// file cannot be shown plugs in its own (a page per context, say).
using LHelpOpener = void (*)(HWND owner, const char* helpFile, int context);
void setHelpOpener(LHelpOpener opener);
void openHelp(HWND owner, const char* helpFile, int context);

class LDialog {
public:
    static constexpr int kHelpId = 9;

    // templateName: the dialog resource's name; helpFile may be null.
    LDialog(const char* templateName, const char* helpFile = nullptr, int helpContext = 0);
    virtual ~LDialog();
    LDialog(const LDialog&) = delete;
    LDialog& operator=(const LDialog&) = delete;

    // A caption in place of the template's own.
    void setTitle(const char* title) { title_.assign(title); }
    // 1 after OK, 0 after Cancel or when the dialog cannot be created.
    int run(HWND owner);
    // Reads every item whose control exists into its variable.
    void readAll();

    HWND handle() const { return handle_; }
    const LString& templateName() const { return template_; }
    int itemCount() const { return items_.count(); }
    LDialogItem* itemAt(int i) const { return static_cast<LDialogItem*>(items_.at(i)); }
    LDialogItem* itemById(int id) const;

    // The open dialog whose window is `window`, or null.
    static LDialog* find(HWND window);

private:
    friend class LDialogItem;
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onInit(HWND window);
    void onCommand(int id, int code);
    void updateAllEnabled();
    void help();

    HWND handle_ = nullptr;
    LPtrArray items_;  // owned LDialogItem, in creation order
    LString template_;
    LString helpFile_;
    int helpContext_;
    LString title_;
};

// One control of a dialog, bound to a variable. Creating an item appends it
// to its dialog, which owns it from then on.
class LDialogItem {
public:
    LDialogItem(LDialog& dialog, int id);
    virtual ~LDialogItem() = default;
    LDialogItem(const LDialogItem&) = delete;
    LDialogItem& operator=(const LDialogItem&) = delete;

    virtual void setText(const char* text) { (void)text; }
    virtual const char* text() { return nullptr; }
    virtual void setIndex(int index) { (void)index; }
    virtual int intValue() { return 0; }
    // The control's current value, before OK (a check box's tick).
    virtual int liveValue() { return 0; }
    // variable -> control, and control -> variable.
    virtual void put() {}
    virtual void read() {}
    virtual void onClick() {}
    // state >= 0 sets the enabled state; -1 recomputes it from the controller.
    virtual void updateEnabled(int state);

    // This item is disabled while controller's live value is disablingValue.
    void setController(LDialogItem* controller, int disablingValue);

    int id() const { return id_; }
    bool enabled() const { return enabled_ != 0; }
    bool isController() const { return controllerF_; }
    LDialog& dialog() { return dialog_; }
    // The control, or null when the template has none with this id (or the
    // dialog is not open).
    HWND control() const;

protected:
    LDialog& dialog_;

private:
    int id_;
    int enabled_ = 1;
    bool controllerF_ = false;
    LDialogItem* controller_ = nullptr;
    int disablingValue_ = 0;
};

}  // namespace corvane
