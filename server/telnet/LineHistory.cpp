/*
 * Keeps at most kLimit lines, newest first; cursor_ is the line previous shows next, so previous
 * shows then moves older, next moves newer then shows, and copyRest or resetCursor return it to
 * the newest.
 */
#include "server/telnet/LineHistory.h"

namespace corvane {

void LineHistory::add(const LString& line)
{
    if (line.empty()) return;
    if (lines_.count() > 0 && lines_.at(0) == line) return;
    lines_.array().insertAt(0, new LString(line));
    if (lines_.count() > kLimit) lines_.removeAt(lines_.count() - 1);
}

void LineHistory::copyRest(LString& out, int column)
{
    cursor_ = 0;
    if (lines_.count() > 0 && lines_.at(0).length() > column) out.append(lines_.at(0).c_str() + column);
}

void LineHistory::show(LString& out, int lineLength, int bsChar)
{
    out.clear();
    // A bsChar of zero or less sends no backspaces, only the line.
    if (lineLength > 0 && bsChar > 0) out.appendChars(bsChar, lineLength);
    out.append(lines_.at(cursor_));
}

void LineHistory::previous(LString& out, int lineLength, int bsChar)
{
    if (cursor_ >= lines_.count()) return;
    show(out, lineLength, bsChar);
    ++cursor_;
}

void LineHistory::next(LString& out, int lineLength, int bsChar)
{
    if (cursor_ <= 0) return;
    --cursor_;
    show(out, lineLength, bsChar);
}

}  // namespace corvane
