// Start-up and shut-down of the library, run first by every program entry.
#pragma once

namespace corvane {

// Switches block pooling on, creates the thread registry, the output
// channels and the error reporter, runs initControls (the windowed
// programs' common controls; may be null) and initialises COM. The
// shut-down is registered with atexit.
void libraryStartup(void (*initControls)());

// The user-interface language switch: Japanese texts and fonts when set.
void setJapaneseInterface(bool japanese);
bool isJapaneseInterface();

}  // namespace corvane
