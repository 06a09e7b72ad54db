#include "toolkit/help/HelpViewer.h"

#include <shellapi.h>

#include "foundation/files/FileUtilities.h"
#include "foundation/files/ModulePath.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kPagesFolder = "help\\";
constexpr const char* kPageExtension = ".html";
constexpr const char* kViewerVariable = "CORVANE_HELP_VIEWER";

HelpSystem gSystemHelp;
HelpSystem* gHelp = &gSystemHelp;

LString& helpFolderSetting()
{
    static LString folder;
    return folder;
}

void helpFolder(LString& destination)
{
    if (helpFolderSetting().empty()) {
        moduleDirectory(destination, true);
        return;
    }
    destination.append(helpFolderSetting());
    if (!destination.endsWith("\\")) destination.append("\\");
}

// WinHelp shows an error of its own for a file it cannot find, so the file
// is looked for first where WinHelp would find it: beside the program or in
// the system's help folder.
bool helpFileInstalled(const char* helpFile)
{
    LString path;
    helpFolder(path);
    path.append(helpFile);
    if (fileKind(path.c_str()) == kPlainFile) return true;
    char windows[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n == 0 || n >= sizeof windows) return false;
    LString systemPath(windows);
    systemPath.append("\\help\\");
    systemPath.append(helpFile);
    return fileKind(systemPath.c_str()) == kPlainFile;
}

}  // namespace

bool HelpSystem::winHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data)
{
    return WinHelpA(owner, helpFile, command, data) != FALSE;
}

bool HelpSystem::openPage(HWND owner, const char* path)
{
    // A viewer named in the environment takes the page as its argument;
    // otherwise the page opens as any document would, in the default
    // browser.
    char viewer[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(kViewerVariable, viewer, sizeof viewer);
    bool ownViewer = n > 0 && n < sizeof viewer;
    LString quoted;
    quoted.appendFormat("\"%s\"", path);
    // ShellExecute reports success as a value above 32.
    auto result = reinterpret_cast<INT_PTR>(
        ownViewer ? ShellExecuteA(owner, "open", viewer, quoted.c_str(), nullptr, SW_SHOWNORMAL)
                  : ShellExecuteA(owner, "open", path, nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        reportError("ShellExecute() failed (%d): %s", static_cast<int>(result), path);
        return false;
    }
    return true;
}

void setHelpSystem(HelpSystem* system) { gHelp = system ? system : &gSystemHelp; }

void setHelpFolder(const char* folder) { helpFolderSetting() = folder ? folder : ""; }

void helpPagePath(int context, LString& destination)
{
    helpFolder(destination);
    destination.append(kPagesFolder);
    destination.appendFormat("%d%s", context, kPageExtension);
}

bool showHelp(HWND owner, const char* helpFile, HelpCommand command, int context)
{
    if (helpFile && *helpFile && helpFileInstalled(helpFile)) {
        UINT winHelpCommand = command == HelpCommand::kContents ? HELP_FINDER : HELP_CONTEXT;
        if (gHelp->winHelp(owner, helpFile, winHelpCommand, static_cast<ULONG_PTR>(context))) return true;
    }
    LString page;
    helpPagePath(context, page);
    if (fileKind(page.c_str()) != kPlainFile) {
        reportError("help page not found: %s", page.c_str());
        return false;
    }
    return gHelp->openPage(owner, page.c_str());
}

}  // namespace corvane
