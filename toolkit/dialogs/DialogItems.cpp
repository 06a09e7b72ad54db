/*
 * Binds each dialog item kind to its variable: put fills the control when the dialog opens, read
 * copies the control back, and liveValue reports what the control shows now so LDialog can enable
 * dependent items before OK. The browse buttons hand a picked path to an LEditItem through
 * setText, which updates the variable and the control together. Font buttons call the chooser set
 * by setFontChooser and do nothing until one is set.
 */
#include "toolkit/dialogs/DialogItems.h"

#include <commdlg.h>

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/files/LPathParts.h"
#include "toolkit/graphics/LFont.h"

namespace corvane {

namespace {

constexpr const char* kEditTooLong = "too long edit box string";
constexpr const char* kPathFailed = "SHGetPathFromIDList() failed";
// Pairs of description and pattern, each ended by a null byte, with the array's own terminator
// closing the list, as OPENFILENAME expects.
constexpr char kAllFilesFilter[] = "すべてのファイル(*.*)\0*.*\0";
constexpr const char* kFilePickerTitle = "ファイルの指定";
constexpr int kFileBuffer = 10000;

LFontChooser gFontChooser = nullptr;

void setControlText(HWND control, const char* text)
{
    if (control) SetWindowTextA(control, text ? text : "");
}

// Reads up to `maximum` bytes of the control's text; returns its full length.
int controlText(HWND control, LString& text, int maximum)
{
    int length = GetWindowTextLengthA(control);
    int take = length < maximum ? length : maximum;
    // take + 1 leaves room for the terminator; with maximum 9999 and a 12000-byte text, 9999 bytes
    // are kept but 12000 is returned, so the caller can tell the text was cut.
    char* room = text.reserveTail(take + 1);
    int got = GetWindowTextA(control, room, take + 1);
    text.commitTail(got > 0 ? got : 0);
    return length;
}

}  // namespace

void setFontChooser(LFontChooser chooser) { gFontChooser = chooser; }

void LStaticTextItem::put() { setControlText(control(), text_); }

void LEditItem::setText(const char* text)
{
    value_.assign(text ? text : "");
    setControlText(control(), value_.c_str());
}

void LEditItem::put() { setControlText(control(), value_.c_str()); }

void LEditItem::read()
{
    HWND window = control();
    if (!window) return;
    LString text;
    int length = controlText(window, text, kMaximumRead);
    // The full length is checked, not the bytes read: a 9995-byte text is refused even though all
    // of it fit, so the variable never holds a cut string.
    if (length >= kRefusedLength) {
        reportError(kEditTooLong);
        return;
    }
    value_ = text;
}

int LCheckItem::liveValue()
{
    HWND window = control();
    if (!window) return value_;
    return SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void LCheckItem::put()
{
    HWND window = control();
    if (window) SendMessageA(window, BM_SETCHECK, value_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void LCheckItem::read()
{
    if (control()) value_ = liveValue();
}

void LChoiceItem::setIndex(int index)
{
    index_ = index;
    HWND window = control();
    if (window) SendMessageA(window, combo_ ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
}

int LChoiceItem::liveValue()
{
    HWND window = control();
    if (!window) return index_;
    return static_cast<int>(SendMessageA(window, combo_ ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

void LChoiceItem::put()
{
    HWND window = control();
    if (!window) return;
    UINT add = combo_ ? CB_ADDSTRING : LB_ADDSTRING;
    // Strings are added on every put; put runs once per opening from LDialog::onInit, on controls
    // newly created for that run.
    for (int i = 0; i < strings_.count(); ++i) {
        SendMessageA(window, add, 0, reinterpret_cast<LPARAM>(static_cast<const LString*>(strings_.at(i))->c_str()));
    }
    SendMessageA(window, combo_ ? CB_SETCURSEL : LB_SETCURSEL, index_, 0);
}

void LChoiceItem::read()
{
    HWND window = control();
    if (!window) return;
    index_ = liveValue();
    text_.clear();
    // A combo box's text is its edit field, so typed text that is not in the list is read too; a
    // list box gives only the selected item's text, and none at index -1.
    if (combo_) {
        controlText(window, text_, kMaximumText);
    } else if (index_ >= 0) {
        int length = static_cast<int>(SendMessageA(window, LB_GETTEXTLEN, index_, 0));
        if (length > 0 && length < kMaximumText) {
            char* room = text_.reserveTail(length + 1);
            int got = static_cast<int>(SendMessageA(window, LB_GETTEXT, index_, reinterpret_cast<LPARAM>(room)));
            text_.commitTail(got > 0 ? got : 0);
        }
    }
}

void LChoiceItem::selectText(const char* text)
{
    int found = -1;
    for (int i = 0; i < strings_.count(); ++i) {
        if (*static_cast<const LString*>(strings_.at(i)) == text) {
            found = i;
            break;
        }
    }
    setIndex(found);
}

void LCallbackButton::onClick()
{
    // Reading first gives the callback the values now in the controls; the variables keep them
    // even if the dialog is then cancelled.
    if (readFirst_) dialog_.readAll();
    if (callback_) callback_(dialog_, context_);
}

void pickerStartFolder(const char* path, LString& folder)
{
    folder.clear();
    if (!path || !LPathParts(path).hasSeparator()) return;
    // The path arithmetic keeps a root's backslash ("C:\"); the picker is
    // started in the drive's own form of it instead ("C:.").
    directory(path, folder);
    // Example: "C:\" has length 3, ':' at byte 1 and '\' at byte 2, so it is cut to "C:" and
    // becomes "C:.".
    if (folder.length() == 3 && folder.bytes()[1] == ':' && folder.bytes()[2] == '\\') {
        folder.setLength(2);
        folder.appendChar('.');
    }
}

void LFileButton::onClick()
{
    // The user may have typed a path since the dialog opened.
    target_.read();
    LString folder;
    pickerStartFolder(target_.text(), folder);

    LString file;
    char* buffer = file.reserveTail(kFileBuffer);
    buffer[0] = 0;
    OPENFILENAMEA choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = GetActiveWindow();
    choice.lpstrFilter = filter_ ? filter_ : kAllFilesFilter;
    choice.lpstrFile = buffer;
    choice.nMaxFile = kFileBuffer;
    choice.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    choice.lpstrTitle = title_ ? title_ : kFilePickerTitle;
    choice.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | extraFlags_;
    if (!newFileAllowed_) choice.Flags |= OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&choice)) return;
    file.commitTail(static_cast<int>(strlen(buffer)));
    target_.setText(file.c_str());
}

void LFolderButton::onClick()
{
    // Starts where the target stood when the dialog opened (or the last pick):
    // the browser wants a folder that exists, not what is half typed.
    LString start(target_.text());
    BROWSEINFOA browse = {};
    browse.hwndOwner = GetActiveWindow();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = [](HWND window, UINT message, LPARAM, LPARAM data) -> int {
        // SHBrowseForFolderA hands lParam back as data; at BFFM_INITIALIZED the browser selects
        // the folder named by start, which stays alive until the call returns.
        if (message == BFFM_INITIALIZED && data) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
        return 0;
    };
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (!chosen) return;
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(chosen, path)) target_.setText(path);
    else reportWindowsError(kPathFailed);
    // The item list returned by the browser is freed whether or not a path could be read from it.
    CoTaskMemFree(chosen);
}

void LFontButton::onClick()
{
    if (!gFontChooser) return;
    // The chooser edits a copy, so a cancelled choice leaves the bound font untouched.
    LFont copy = font_;
    if (gFontChooser(GetActiveWindow(), copy)) font_ = copy;
}

}  // namespace corvane
