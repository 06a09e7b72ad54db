/*
 * Reads and drives controls in windows of another process from a test. For messages whose
 * parameters point to structures, a RemoteMemory block is allocated in the window's process. The
 * structure is written there, the block's address is sent with SendMessage, and the result is read
 * back; the block is freed when the object goes. Window searches, WM_GETTEXT and WM_COPY need no
 * block, because the system carries their arguments across processes or they carry no pointer.
 */
#include "tests/support/RemoteControls.h"

#include "tests/support/MessagePump.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>

namespace corvane::testing {

namespace {

// Most characters WM_GETTEXT may copy, terminator included.
constexpr int kTextLimit = 1 << 16;

// Memory in the process that owns `window`, freed with the object.
class RemoteMemory {
public:
    RemoteMemory(HWND window, size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        // Allocation needs operation rights, and write and read need the other two; if OpenProcess
        // or VirtualAllocEx fails, address_ stays null and ok() is false.
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteMemory()
    {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool ok() const { return address_ != nullptr; }
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    LPARAM param(size_t offset = 0) const { return reinterpret_cast<LPARAM>(at(offset)); }
    bool write(size_t offset, const void* bytes, size_t n)
    {
        SIZE_T done = 0;
        // The range is checked before the other process is touched: offset 4096 with n 8 in a
        // 4096-byte block fails without a call.
        return offset + n <= size_ && WriteProcessMemory(process_, at(offset), bytes, n, &done) && done == n;
    }
    bool read(size_t offset, void* bytes, size_t n)
    {
        SIZE_T done = 0;
        return offset + n <= size_ && ReadProcessMemory(process_, at(offset), bytes, n, &done) && done == n;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

}  // namespace

HWND findMdiChild(HWND frame, const char* title)
{
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    return client ? FindWindowExA(client, nullptr, nullptr, title) : nullptr;
}

HWND findChildOfClass(HWND parent, const char* className) { return FindWindowExA(parent, nullptr, className, nullptr); }

std::string controlText(HWND window)
{
    std::string text(kTextLimit, '\0');
    // WM_GETTEXT returns the number of characters copied, and the string is cut to that.
    LRESULT n = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

int listRowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string listCell(HWND list, int row, int column)
{
    constexpr size_t kBuffer = 4096;
    // One block holds the LVITEMA at offset 0 and its text buffer right after it; pszText points
    // into the list's process, so the list writes the text there.
    RemoteMemory memory(list, sizeof(LVITEMA) + kBuffer);
    if (!memory.ok()) return "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = memory.at(sizeof(LVITEMA));
    item.cchTextMax = kBuffer;
    memory.write(0, &item, sizeof item);
    // The return value is the number of characters copied; the whole buffer is read back and then
    // cut to that length.
    LRESULT n = SendMessageA(list, LVM_GETITEMTEXTA, row, memory.param());
    std::string text(kBuffer, '\0');
    memory.read(sizeof(LVITEMA), text.data(), kBuffer);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::vector<std::vector<std::string>> listRows(HWND list, int columns)
{
    std::vector<std::vector<std::string>> rows;
    int count = listRowCount(list);
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> cells;
        // Each cell costs its own allocation in the other process; rows come in list order, each
        // with `columns` cells.
        for (int column = 0; column < columns; ++column) cells.push_back(listCell(list, row, column));
        rows.push_back(cells);
    }
    return rows;
}

bool selectListRows(HWND list, const std::vector<int>& rows)
{
    RemoteMemory memory(list, sizeof(LVITEMA));
    if (!memory.ok()) return false;
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    memory.write(0, &item, sizeof item);
    // Index -1 applies the state to every item, so all selection is cleared first; then each
    // listed row is selected, and the first failing row returns false with earlier rows still
    // selected.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), memory.param());
    item.state = LVIS_SELECTED;
    memory.write(0, &item, sizeof item);
    for (int row : rows) {
        if (!SendMessageA(list, LVM_SETITEMSTATE, row, memory.param())) return false;
    }
    return true;
}

COLORREF richEditColorAt(HWND edit, int position)
{
    RemoteMemory memory(edit, sizeof(CHARRANGE) + sizeof(CHARFORMATA));
    if (!memory.ok()) return CLR_INVALID;
    // Selects the one character [position, position+1) and asks for the selection's format; the
    // edit's selection stays moved afterwards.
    CHARRANGE range = {position, position + 1};
    CHARFORMATA format = {};
    // cbSize tells the control which CHARFORMAT layout the block holds.
    format.cbSize = sizeof format;
    memory.write(0, &range, sizeof range);
    memory.write(sizeof range, &format, sizeof format);
    SendMessageA(edit, EM_EXSETSEL, 0, memory.param());
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, memory.param(sizeof range));
    if (!memory.read(sizeof range, &format, sizeof format)) return CLR_INVALID;
    return format.crTextColor;
}

HWND findOwnedWindow(DWORD pid, HWND owner)
{
    struct Search {
        DWORD pid;
        HWND owner;
        HWND found;
    } search{pid, owner, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD windowPid = 0;
            GetWindowThreadProcessId(window, &windowPid);
            // Takes the first visible top-level window of `pid` whose owner is `owner`; returning
            // FALSE stops the enumeration.
            if (windowPid != s->pid || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != s->owner) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string copiedText(HWND window)
{
    // Emptying first makes a WM_COPY that copies nothing yield "", not older clipboard text.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // A hung window cannot block the test: the call gives up after 5 seconds, or sooner if the
    // target looks hung.
    SendMessageTimeoutA(window, WM_COPY, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    return clipboardText();
}

}  // namespace corvane::testing
