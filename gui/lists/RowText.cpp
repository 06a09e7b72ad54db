/*
 * Flattens multi-line configuration texts into single-line list cells.
 */
#include "gui/lists/RowText.h"

namespace corvane {

namespace {
constexpr const char* kLineSeparator = ", ";
}

LString oneLine(const LString& text)
{
    LString line = text;
    line.replaceAll("\r\n", kLineSeparator);
    line.replaceAll("\r", kLineSeparator);
    line.replaceAll("\n", kLineSeparator);
    // Removes only one separator: "a\n\n" ends as "a, ".
    if (line.endsWith(kLineSeparator)) line.setLength(line.length() - 2);
    return line;
}

}  // namespace corvane
