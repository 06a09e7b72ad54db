// Arithmetic on Windows path names: where the folder ends, where the name
// and its extension start. Backslash is the only separator; every scan steps
// over double-byte characters, whose trail byte may be 0x5C.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

class LPathParts {
public:
    explicit LPathParts(const char* path);

    // Start of the last run of backslashes (0 when there is none; 2 after
    // a bare drive "C:").
    int directoryEnd() const { return directoryEnd_; }
    // Just after that run (0 when there is none).
    int nameStart() const { return nameStart_; }
    // The last dot of the name that is not followed by another dot (the
    // text length when the name has none).
    int extensionDot() const { return extensionDot_; }
    // Just after that dot (the text length when there is none).
    int extensionStart() const { return extensionStart_; }
    bool hasSeparator() const { return hasSeparator_; }

private:
    int directoryEnd_ = 0;
    int nameStart_ = 0;
    int extensionDot_ = 0;
    int extensionStart_ = 0;
    bool hasSeparator_ = false;
};

// Each appends to destination.
// The folder part: "C:\a\b.txt" gives "C:\a" ("C:\a\" forListing); a bare
// drive gives "C:." ("C:.\"); a root keeps its backslash ("C:\").
void directory(const char* path, LString& destination, bool forListing = false);
void nameWithExtension(const char* path, LString& destination);
void extension(const char* path, LString& destination);
void baseName(const char* path, LString& destination);

// "a.txt" + "log" (or ".log") gives "a.log"; "a" gives "a.log".
void replaceExtension(LString& path, const char* newExtension);
// Unless empty or already ending in "\" or ":".
void ensureTrailingSlash(LString& path);
// "\..." or a drive letter and ':'.
bool isAbsolute(const char* path);
// 0 when path is absolute (both end with a backslash then, and a path
// inside base loses base from its front); 1 when it is relative.
int makeRelative(LString& path, const char* base);
// A relative path is put under base (under its folder when base is not an
// existing directory).
void makeAbsolute(const char* base, LString& path);
// The folder and the name of given, each missing one taken from defaults;
// a given directory counts as folder only. Appends to destination.
void makePath(const char* defaults, const char* given, LString& destination);

}  // namespace corvane
