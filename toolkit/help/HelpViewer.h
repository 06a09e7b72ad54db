// HelpViewer: opens the program's help at a topic.
//
// Topics are numbered contexts of a WinHelp file. WinHelp and its files are
// gone from current Windows, so when the help file is not there the topic
// opens as our own HTML page instead: help\<context>.html in the help
// folder (the program's folder), shown by the default browser. Where the
// help file is installed, WinHelp shows it as it always did.
#pragma once

#include <windows.h>

#include "foundation/text/LString.h"

namespace corvane {

enum class HelpCommand {
    kContents,  // the WinHelp finder: the contents page
    kContext,   // one topic, by context number
};

// The two ways a topic leaves the program. The system's own is used unless
// a test puts a recorder here.
class HelpSystem {
public:
    virtual ~HelpSystem() = default;
    // WinHelp with its command (HELP_FINDER, HELP_CONTEXT) and data.
    virtual bool winHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);
    // The page in the default browser, or in the program the environment
    // variable CORVANE_HELP_VIEWER names (it gets the page's path).
    virtual bool openPage(HWND owner, const char* path);
};

// Null restores the system's own.
void setHelpSystem(HelpSystem* system);
// Where the help file and the help\ pages are looked for; empty: the
// program's folder.
void setHelpFolder(const char* folder);

// The page that stands in for `context`.
void helpPagePath(int context, LString& destination);

// Shows the topic: WinHelp when helpFile lies in the help folder or in the
// system's help folder and WinHelp takes the request, else the page for
// `context` (the contents command shows the contents page, `context` being
// the number of that page). False when neither could be opened.
bool showHelp(HWND owner, const char* helpFile, HelpCommand command, int context);

}  // namespace corvane
