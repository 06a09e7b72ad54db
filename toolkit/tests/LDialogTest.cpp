/*
 * Tests a resource dialog and its bound items by running the dialog modally on the test thread
 * while a second thread plays the user through window messages. Each test binds the same Values to
 * the TESTDIALOG controls. OK must write changes back and Cancel must leave them alone. Item rules
 * such as the refused text length and the check box controller show in the variables or in the
 * controls' state. The last test checks pickerStartFolder on plain and double-byte paths.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/CapturedErrors.h"
#include "toolkit/dialogs/DialogItems.h"
#include "toolkit/dialogs/LDialog.h"

using namespace corvane;

namespace {

// Control ids in the TESTDIALOG template; kMissing is not among them.
constexpr int kEdit = 101, kCheck = 102, kFirstDependent = 103, kSecondDependent = 104, kCombo = 105, kList = 106,
              kButton = 107, kMissing = 150;
// Upper bound on every poll in these tests, taken in 10 ms steps.
constexpr int kDeadlineMs = 20000;

// Runs the dialog on this thread while `user` plays the user on another,
// once the dialog is open: shown, which happens after its controls were
// filled. Returns run's result.
int runWith(LDialog& dialog, const std::function<void(HWND)>& user)
{
    // The player captures dialog and user by reference; both outlive it because the join below
    // waits before runWith returns.
    std::thread player([&] {
        auto open = [&] { return dialog.handle() && IsWindowVisible(dialog.handle()); };
        for (int waited = 0; !open() && waited < kDeadlineMs; waited += 10) Sleep(10);
        HWND window = dialog.handle();
        EXPECT_TRUE(window) << "the dialog never opened";
        if (!window) return;
        user(window);
    });
    // run blocks this thread, which pumps the dialog's messages; the player's SendMessage calls
    // are served from that loop until OK or Cancel ends it.
    int result = dialog.run(nullptr);
    player.join();
    return result;
}

std::string textOf(HWND window, int id)
{
    char buffer[256] = {};
    // Text beyond 255 characters is cut to fit the buffer, which is enough for the strings
    // compared here.
    GetDlgItemTextA(window, id, buffer, sizeof buffer);
    return buffer;
}

// A click reaches the dialog through the button's own messages, which need
// not have been handled when the click call returns.
bool becomes(const std::function<bool()>& condition)
{
    for (int waited = 0; waited < kDeadlineMs; waited += 10) {
        if (condition()) return true;
        Sleep(10);
    }
    // One last check after the deadline, so a condition that comes true during the final sleep
    // still counts.
    return condition();
}

// WM_COMMAND with notification code 0, which is BN_CLICKED. A cross-thread SendMessage returns
// only after the dialog thread has handled it.
void press(HWND window, int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Starting values differ from what the tests set, so a write-back shows as a change. comboIndex 1
// makes the combo open on beta, and listIndex -1 selects nothing.
struct Values {
    LString edit{"before"};
    int check = 0;
    LString first{"one"};
    LString second{"two"};
    LPtrArray strings;
    LString a{"alpha"}, b{"beta"}, c{"gamma"};
    int comboIndex = 1;
    LString comboText;
    int listIndex = -1;
    LString listText;
    Values()
    {
        // The order alpha, beta, gamma gives the indices 0, 1 and 2 that the tests select and
        // expect.
        strings.append(&a);
        strings.append(&b);
        strings.append(&c);
    }
};

void bindAll(LDialog& dialog, Values& v)
{
    new LEditItem(dialog, kEdit, v.edit);
    auto* check = new LCheckItem(dialog, kCheck, v.check);
    auto* first = new LEditItem(dialog, kFirstDependent, v.first);
    auto* second = new LEditItem(dialog, kSecondDependent, v.second);
    // Both dependents follow the check box: with check 0 they open disabled, and ticking it
    // enables them.
    first->setController(check, 0);
    second->setController(check, 0);
    new LChoiceItem(dialog, kCombo, v.strings, v.comboIndex, v.comboText, true);
    new LChoiceItem(dialog, kList, v.strings, v.listIndex, v.listText, false);
    new LEditItem(dialog, kMissing, v.edit);  // no such control: must do nothing
}

TEST(LDialog, OpensWithTheVariablesAndOkWritesBackWhatTheUserChanged)
{
    Values v;
    LDialog dialog("TESTDIALOG");
    bindAll(dialog, v);
    std::string shownEdit, shownCombo;
    int result = runWith(dialog, [&](HWND window) {
        shownEdit = textOf(window, kEdit);
        shownCombo = textOf(window, kCombo);
        SetDlgItemTextA(window, kEdit, "after");
        SendDlgItemMessageA(window, kCheck, BM_SETCHECK, BST_CHECKED, 0);
        // Index 2 is gamma, so OK must store both the index and its text; the list's index 0 gives
        // alpha.
        SendDlgItemMessageA(window, kCombo, CB_SETCURSEL, 2, 0);
        SendDlgItemMessageA(window, kList, LB_SETCURSEL, 0, 0);
        press(window, IDOK);
    });
    // run returns 1 for OK and 0 for Cancel.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shownEdit, "before");
    EXPECT_EQ(shownCombo, "beta");
    EXPECT_STREQ(v.edit.c_str(), "after");
    EXPECT_EQ(v.check, 1);
    EXPECT_EQ(v.comboIndex, 2);
    EXPECT_STREQ(v.comboText.c_str(), "gamma");
    EXPECT_EQ(v.listIndex, 0);
    EXPECT_STREQ(v.listText.c_str(), "alpha");
}

TEST(LDialog, CancelLeavesTheVariablesAlone)
{
    Values v;
    LDialog dialog("TESTDIALOG");
    bindAll(dialog, v);
    int result = runWith(dialog, [&](HWND window) {
        SetDlgItemTextA(window, kEdit, "typed");
        press(window, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(v.edit.c_str(), "before");
}

TEST(LDialog, TooLongTextIsRefusedAndTheVariableKeepsItsValue)
{
    corvane::testing::CapturedErrors errors;
    Values v;
    LDialog dialog("TESTDIALOG");
    bindAll(dialog, v);
    // Exactly kRefusedLength characters are refused and one fewer is taken, which pins the limit
    // to that length.
    std::string longText(LEditItem::kRefusedLength, 'x');
    std::string justShortEnough(LEditItem::kRefusedLength - 1, 'y');
    runWith(dialog, [&](HWND window) {
        // An EM_LIMITTEXT of 0 lifts the edit box's own limit, so the long text reaches the box
        // and the item itself has to refuse it.
        SendDlgItemMessageA(window, kEdit, EM_LIMITTEXT, 0, 0);
        SendDlgItemMessageA(window, kFirstDependent, EM_LIMITTEXT, 0, 0);
        SetDlgItemTextA(window, kEdit, longText.c_str());
        SetDlgItemTextA(window, kFirstDependent, justShortEnough.c_str());
        press(window, IDOK);
    });
    // The refused field keeps "before", while the other edit box in the same OK is still written
    // back.
    EXPECT_STREQ(v.edit.c_str(), "before");
    EXPECT_TRUE(errors.contains("too long edit box string")) << errors.text();
    EXPECT_EQ(v.first.length(), LEditItem::kRefusedLength - 1);
}

// A check box that drives two items disables them the moment it is
// clicked, before OK.
TEST(LDialog, ACheckBoxEnablesItsDependentsAtOnce)
{
    Values v;
    LDialog dialog("TESTDIALOG");
    bindAll(dialog, v);
    // Each flag starts at the value a failure would give, so a player that never ran fails all
    // three checks.
    bool enabledAtOpen = true, enabledAfterTick = false, disabledAfterUntick = false;
    runWith(dialog, [&](HWND window) {
        HWND first = GetDlgItem(window, kFirstDependent), second = GetDlgItem(window, kSecondDependent);
        // True if either dependent is enabled, so this passes only when both open disabled.
        enabledAtOpen = IsWindowEnabled(first) || IsWindowEnabled(second);
        SendDlgItemMessageA(window, kCheck, BM_CLICK, 0, 0);
        enabledAfterTick = becomes([&] { return IsWindowEnabled(first) && IsWindowEnabled(second); });
        SendDlgItemMessageA(window, kCheck, BM_CLICK, 0, 0);
        disabledAfterUntick = becomes([&] { return !IsWindowEnabled(first) && !IsWindowEnabled(second); });
        press(window, IDCANCEL);
    });
    EXPECT_FALSE(enabledAtOpen);
    EXPECT_TRUE(enabledAfterTick);
    EXPECT_TRUE(disabledAfterUntick);
    EXPECT_EQ(v.check, 0) << "Cancel keeps the variable";
}

// Atomic because the dialog thread writes it in the help opener while the player thread reads it.
std::atomic<int> gHelpContext{0};
void recordHelp(HWND, const char*, int context) { gHelpContext = context; }

TEST(LDialog, HelpButtonAndF1OpenTheDialogsContext)
{
    setHelpOpener(recordHelp);
    Values v;
    LDialog dialog("TESTDIALOG", "Corvd.hlp", 4711);
    bindAll(dialog, v);
    int byButton = 0, byKey = 0;
    runWith(dialog, [&](HWND window) {
        press(window, LDialog::kHelpId);
        // exchange reads the context and resets it to 0, so the F1 check cannot pass on the
        // button's value.
        byButton = gHelpContext.exchange(0);
        HELPINFO info = {};
        info.cbSize = sizeof info;
        // WM_HELP is what F1 sends a dialog; its lParam points at a HELPINFO with cbSize set.
        SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        byKey = gHelpContext.exchange(0);
        press(window, IDCANCEL);
    });
    // Clears the opener so later tests do not call recordHelp.
    setHelpOpener(nullptr);
    EXPECT_EQ(byButton, 4711);
    EXPECT_EQ(byKey, 4711);
}

// context points at the test's clicks counter, so one click must add exactly one.
void countClick(LDialog&, void* context) { ++*static_cast<int*>(context); }

TEST(LDialog, ACallbackButtonCallsWithItsContextAfterReadingWhenAsked)
{
    Values v;
    int clicks = 0;
    std::string seen;
    LDialog dialog("TESTDIALOG");
    bindAll(dialog, v);
    // The final true asks for the fields to be read into their variables before the call, which is
    // why v.edit holds the typed text.
    new LCallbackButton(dialog, kButton, countClick, &clicks, true);
    runWith(dialog, [&](HWND window) {
        SetDlgItemTextA(window, kEdit, "read first");
        SendDlgItemMessageA(window, kButton, BM_CLICK, 0, 0);
        seen = v.edit.c_str();
        press(window, IDCANCEL);
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, "read first");
}

// With no items bound, run still returns 0, the Cancel result, and reports the failed
// DialogBoxParam.
TEST(LDialog, AMissingTemplateIsReportedAndCountsAsCancel)
{
    corvane::testing::CapturedErrors errors;
    LDialog dialog("NOSUCHDIALOG");
    EXPECT_EQ(dialog.run(nullptr), 0);
    EXPECT_TRUE(errors.contains("DialogBoxParam() failed")) << errors.text();
}

TEST(PickerStartFolder, ThePartBeforeTheLastBackslash)
{
    // A file in a drive root yields "C:." as its folder, and a bare name or an empty path yields
    // an empty folder.
    struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\cmd.exe", "C:."},
        {"C:\\tools\\x.exe", "C:\\tools"},
        {"x.exe", ""},
        {"", ""},
        // 表 is 0x95 0x5C: its second byte is no separator.
        {"C:\\\x95\x5C\\a.exe", "C:\\\x95\x5C"},
        {"C:\\\x95\x5C.exe", "C:."},
    };
    // Each failure prints its path, since all cases share one assertion.
    for (const auto& c : cases) {
        LString folder;
        pickerStartFolder(c.path, folder);
        EXPECT_STREQ(folder.c_str(), c.folder) << c.path;
    }
}

}  // namespace
