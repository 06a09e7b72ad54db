#include "foundation/core/Library.h"

#include <windows.h>

#include <objbase.h>

#include <cstdlib>

#include "foundation/core/BlockAllocator.h"
#include "foundation/reporting/ErrorReporter.h"
#include "foundation/threads/LThread.h"

namespace corvane {

namespace {

bool gComStarted = false;
bool gJapanese = false;
// How long the exit waits for self-deleting threads (a session that is
// still closing) before it frees what they might use.
constexpr int kThreadEndWait = 3000;

void libraryShutdown()
{
    endSelfDeletingThreads(kThreadEndWait);
    if (gComStarted) CoUninitialize();
    gComStarted = false;
    stopReporting();
    stopThreadRegistry();
}

}  // namespace

void libraryStartup(void (*initControls)())
{
    static bool started = false;
    if (started) return;
    started = true;
    enableBlockPooling();
    startThreadRegistry();
    startReporting();
    if (initControls) initControls();
    HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr)) reportOleError(hr, "CoInitialize() failed");
    else gComStarted = true;
    std::atexit(libraryShutdown);
}

void setJapaneseInterface(bool japanese) { gJapanese = japanese; }

bool isJapaneseInterface() { return gJapanese; }

}  // namespace corvane
