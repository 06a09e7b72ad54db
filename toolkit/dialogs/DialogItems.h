// The kinds of dialog items: each binds one control to one variable.
#pragma once

#include <shlobj.h>

#include "toolkit/dialogs/LDialog.h"

namespace corvane {

class LFont;

// A label whose text comes from the program.
class LStaticTextItem : public LDialogItem {
public:
    LStaticTextItem(LDialog& dialog, int id, const char* text) : LDialogItem(dialog, id), text_(text) {}
    const char* text() override { return text_; }
    void put() override;

private:
    const char* text_;
};

// An edit box bound to a string.
class LEditItem : public LDialogItem {
public:
    // Longer text than the control may hand back whole is refused.
    static constexpr int kMaximumRead = 9999;
    static constexpr int kRefusedLength = 9995;

    LEditItem(LDialog& dialog, int id, LString& value) : LDialogItem(dialog, id), value_(value) {}
    void setText(const char* text) override;
    const char* text() override { return value_.c_str(); }
    void put() override;
    // Leaves the variable as it was, with a report, when the text is too long.
    void read() override;

private:
    LString& value_;
};

// A check box bound to a flag (0 or 1).
class LCheckItem : public LDialogItem {
public:
    LCheckItem(LDialog& dialog, int id, int& value) : LDialogItem(dialog, id), value_(value) {}
    int intValue() override { return value_; }
    int liveValue() override;
    void put() override;
    void read() override;

private:
    int& value_;
};

// A drop-down (combo box) or a list box: its strings, the selected index and
// the text of the selection.
class LChoiceItem : public LDialogItem {
public:
    static constexpr int kMaximumText = 10000;

    // strings: borrowed, shown in order. combo: a combo box, else a list box.
    LChoiceItem(LDialog& dialog, int id, const LPtrArray& strings, int& index, LString& text, bool combo = true)
        : LDialogItem(dialog, id), strings_(strings), index_(index), text_(text), combo_(combo)
    {
    }
    void setIndex(int index) override;
    int intValue() override { return index_; }
    int liveValue() override;
    void put() override;
    void read() override;
    // Selects the string equal to `text` byte for byte, or none.
    void selectText(const char* text);
    const char* text() override { return text_.c_str(); }

private:
    const LPtrArray& strings_;
    int& index_;
    LString& text_;
    bool combo_;
};

// A button that calls the program.
class LCallbackButton : public LDialogItem {
public:
    using Callback = void (*)(LDialog& dialog, void* context);
    LCallbackButton(LDialog& dialog, int id, Callback callback, void* context, bool readFirst = false)
        : LDialogItem(dialog, id), callback_(callback), context_(context), readFirst_(readFirst)
    {
    }
    void onClick() override;

private:
    Callback callback_;
    void* context_;
    bool readFirst_;
};

// A "browse" button that puts a chosen file into an edit item.
class LFileButton : public LDialogItem {
public:
    LFileButton(LDialog& dialog, int id, LEditItem& target, bool newFileAllowed = false, const char* filter = nullptr,
                const char* title = nullptr, DWORD extraFlags = 0)
        : LDialogItem(dialog, id),
          target_(target),
          newFileAllowed_(newFileAllowed),
          filter_(filter),
          title_(title),
          extraFlags_(extraFlags)
    {
    }
    void onClick() override;

private:
    LEditItem& target_;
    bool newFileAllowed_;
    const char* filter_;
    const char* title_;
    DWORD extraFlags_;
};

// A "browse" button that puts a chosen folder into an edit item.
class LFolderButton : public LDialogItem {
public:
    LFolderButton(LDialog& dialog, int id, LEditItem& target) : LDialogItem(dialog, id), target_(target) {}
    void onClick() override;

private:
    LEditItem& target_;
};

// A button that lets the user choose a font.
class LFontButton : public LDialogItem {
public:
    LFontButton(LDialog& dialog, int id, LFont& font) : LDialogItem(dialog, id), font_(font) {}
    void onClick() override;

private:
    LFont& font_;
};

// Where the file picker starts for a target that holds `path`: its folder
// part (directory() of LPathParts.h), except that a drive's root, which the
// path arithmetic keeps as "C:\", is given in the form the picker is started
// with, "C:."; empty when the text has no backslash (the system's default
// then).
void pickerStartFolder(const char* path, LString& folder);

// Font choice, plugged in by the toolkit's font support: true when the user
// picked a font (then `font` holds it).
using LFontChooser = bool (*)(HWND owner, LFont& font);
void setFontChooser(LFontChooser chooser);

}  // namespace corvane
