/*
 * Runs a modal dialog through DialogBoxParamA and routes its messages back to the LDialog object:
 * WM_INITDIALOG carries the object pointer, onInit registers it in a shared list, and every later
 * message finds it there by window handle until run removes it. Items append themselves on
 * construction, are filled at init, read on OK and deleted with the dialog.
 */
#include "toolkit/dialogs/LDialog.h"

#include "foundation/core/LCriticalSection.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kDialogFailed = "DialogBoxParam() failed";

void winHelpOpener(HWND owner, const char* helpFile, int context)
{
    WinHelpA(owner, helpFile, HELP_CONTEXT, static_cast<ULONG_PTR>(context));
}

LHelpOpener gHelpOpener = winHelpOpener;

// The dialogs that are open, so the dialog procedure finds its object by
// window handle. Never destroyed: a dialog may close during shut-down.
LCriticalSection& openDialogsLock()
{
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

LPtrArray& openDialogs()
{
    static LPtrArray* dialogs = new LPtrArray;
    return *dialogs;
}

}  // namespace

void setHelpOpener(LHelpOpener opener) { gHelpOpener = opener ? opener : winHelpOpener; }

void openHelp(HWND owner, const char* helpFile, int context)
{
    if (helpFile && *helpFile) gHelpOpener(owner, helpFile, context);
}

LDialog::LDialog(const char* templateName, const char* helpFile, int helpContext)
    : template_(templateName), helpFile_(helpFile ? helpFile : ""), helpContext_(helpContext)
{
}

LDialog::~LDialog()
{
    for (int i = 0; i < items_.count(); ++i) delete itemAt(i);
}

int LDialog::run(HWND owner)
{
    INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), template_.c_str(), owner, procedure, reinterpret_cast<LPARAM>(this));
    {
        LLock hold(openDialogsLock());
        // Removed under the lock once DialogBoxParamA has returned, so find stops returning this
        // object after its window is gone; clearing handle_ makes control() yield null for later
        // reads.
        openDialogs().remove(this);
    }
    handle_ = nullptr;
    if (result == -1) {
        reportWindowsError(kDialogFailed);
        return 0;
    }
    return result == IDOK ? 1 : 0;
}

LDialog* LDialog::find(HWND window)
{
    LLock hold(openDialogsLock());
    LPtrArray& dialogs = openDialogs();
    for (int i = 0; i < dialogs.count(); ++i) {
        LDialog* dialog = static_cast<LDialog*>(dialogs.at(i));
        if (dialog->handle_ == window) return dialog;
    }
    return nullptr;
}

LDialogItem* LDialog::itemById(int id) const
{
    for (int i = 0; i < items_.count(); ++i) {
        if (itemAt(i)->id() == id) return itemAt(i);
    }
    return nullptr;
}

void LDialog::readAll()
{
    for (int i = 0; i < items_.count(); ++i) {
        if (itemAt(i)->control()) itemAt(i)->read();
    }
}

void LDialog::onInit(HWND window)
{
    handle_ = window;
    {
        LLock hold(openDialogsLock());
        // Registered before the items are filled, so messages the controls send while put runs
        // already find this dialog.
        openDialogs().append(this);
    }
    if (!title_.empty()) SetWindowTextA(window, title_.c_str());
    for (int i = 0; i < items_.count(); ++i) itemAt(i)->put();
    // Runs after put so each controller's liveValue reads the value just placed in its control.
    updateAllEnabled();
}

void LDialog::updateAllEnabled()
{
    for (int i = 0; i < items_.count(); ++i) itemAt(i)->updateEnabled(-1);
}

void LDialog::help()
{
    // The help button needs a nonzero context; F1 (WM_HELP, below) opens help with any context,
    // zero included.
    if (!helpFile_.empty() && helpContext_) openHelp(handle_, helpFile_.c_str(), helpContext_);
}

void LDialog::onCommand(int id, int code)
{
    // Code 0 is a button click or menu choice; notifications such as an edit box's changes carry
    // other codes and are ignored.
    if (code != 0) return;
    switch (id) {
    case IDOK:
        readAll();
        EndDialog(handle_, IDOK);
        return;
    case IDCANCEL: EndDialog(handle_, IDCANCEL); return;
    case kHelpId: help(); return;
    default: break;
    }
    LDialogItem* item = itemById(id);
    if (!item) return;
    item->onClick();
    // A click on a controller may change its live value, so every item's enabled state is
    // recomputed, e.g. unticking a check box whose dependants are disabled at 0 disables them at
    // once.
    if (item->isController()) updateAllEnabled();
}

INT_PTR CALLBACK LDialog::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // lParam of WM_INITDIALOG is the this pointer run passed in; returning TRUE lets the
        // system set the default focus.
        LDialog* dialog = reinterpret_cast<LDialog*>(lParam);
        if (dialog) dialog->onInit(window);
        return TRUE;
    }
    LDialog* dialog = find(window);
    // Messages that arrive before WM_INITDIALOG, or for a window not in the list, get the default
    // handling.
    if (!dialog) return FALSE;
    switch (message) {
    case WM_COMMAND: dialog->onCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HELP:
        if (!dialog->helpFile_.empty()) openHelp(window, dialog->helpFile_.c_str(), dialog->helpContext_);
        return TRUE;
    default: return FALSE;
    }
}

LDialogItem::LDialogItem(LDialog& dialog, int id) : dialog_(dialog), id_(id) { dialog.items_.append(this); }

HWND LDialogItem::control() const { return dialog_.handle_ ? GetDlgItem(dialog_.handle_, id_) : nullptr; }

void LDialogItem::setController(LDialogItem* controller, int disablingValue)
{
    controller_ = controller;
    disablingValue_ = disablingValue;
    if (controller) controller->controllerF_ = true;
}

void LDialogItem::updateEnabled(int state)
{
    if (state >= 0) enabled_ = state;
    else if (controller_) enabled_ = controller_->liveValue() != disablingValue_ ? 1 : 0;
    HWND window = control();
    if (window) EnableWindow(window, enabled_ ? TRUE : FALSE);
}

}  // namespace corvane
