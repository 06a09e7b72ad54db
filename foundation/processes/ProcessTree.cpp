#include "foundation/processes/ProcessTree.h"

#include <tlhelp32.h>

#include <vector>

#include "foundation/core/LHandle.h"
#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

int terminateDescendants(DWORD processId, UINT exitCode)
{
    if (processId == 0) return 0;
    LHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        reportWindowsError("CreateToolhelp32Snapshot() failed");
        return 0;
    }
    struct Entry {
        DWORD id;
        DWORD parent;
    };
    std::vector<Entry> all;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        all.push_back({entry.th32ProcessID, entry.th32ParentProcessID});

    // Breadth first from the process: each found one brings its children.
    // A reused process id can make a parent look like its own descendant:
    // each process is taken once.
    std::vector<DWORD> family{processId};
    auto known = [&](DWORD id) {
        for (DWORD f : family)
            if (f == id) return true;
        return false;
    };
    for (size_t i = 0; i < family.size(); ++i)
        for (const Entry& e : all)
            if (e.parent == family[i] && e.id != 0 && !known(e.id)) family.push_back(e.id);

    int ended = 0;
    for (size_t i = 1; i < family.size(); ++i) {
        LHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, family[i]));
        // One that has ended meanwhile cannot be opened: nothing to do.
        if (!process.valid()) continue;
        if (TerminateProcess(process.get(), exitCode)) ++ended;
        else reportWindowsError("TerminateProcess() failed");
    }
    return ended;
}

}  // namespace corvane
