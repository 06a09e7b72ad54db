// LineHistory: the last ten command lines of a shell session, for the
// previous-line, next-line and duplicate-line keys.
#pragma once

#include "foundation/text/LPtrArray.h"

namespace corvane {

class LineHistory {
public:
    static constexpr int kLimit = 10;

    // Empty lines and a repeat of the newest line are not kept.
    void add(const LString& line);
    // The rest of the newest line beyond column, appended to out.
    void copyRest(LString& out, int column);
    // Replaces out with lineLength backspaces and the next older line.
    void previous(LString& out, int lineLength, int bsChar);
    // Replaces out with lineLength backspaces and the next newer line.
    void next(LString& out, int lineLength, int bsChar);
    void resetCursor() { cursor_ = 0; }
    int count() const { return lines_.count(); }
    const LString& at(int i) const { return lines_.at(i); }

private:
    void show(LString& out, int lineLength, int bsChar);

    LStringList lines_;  // newest first
    int cursor_ = 0;
};

}  // namespace corvane
