/*
 * Splits command lines into words and quotes single words back into a line so that the splitter
 * returns them unchanged. Both walk double-byte characters as pairs, so a trail byte is never
 * taken for a quote or blank.
 */
#include "foundation/files/CommandLine.h"

#include "foundation/text/CharClass.h"

namespace corvane {

void splitCommandLine(const char* text, LStringList& words)
{
    if (!text) return;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    for (;;) {
        while (s[i] && s[i] <= 0x20) ++i;
        if (!s[i]) return;
        LString word;
        bool quoted = false;
        // An open quote lets blanks and control bytes into the word; the word ends only at an
        // unquoted byte up to 0x20 or at the end of the text.
        while (s[i] && (quoted || s[i] > 0x20)) {
            if (isLeadByte(s[i]) && isTrailByte(s[i + 1])) {
                word.append(reinterpret_cast<const char*>(s + i), 2);
                i += 2;
            } else if (s[i] == '"') {
                if (quoted && s[i + 1] == '"') {
                    word.appendChar('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word.appendChar(s[i++]);
            }
        }
        // A word made only of quotes, such as "", is kept as an empty word.
        words.append(word.c_str(), word.length());
    }
}

void appendArgument(LString& line, const LString& word)
{
    // An empty word must be quoted, or it would vanish between blanks.
    bool plain = !word.empty();
    for (int i = 0; i < word.length() && plain; ++i) {
        unsigned char c = word.bytes()[i];
        if (c <= 0x20 || c == '"') plain = false;
    }
    if (plain) {
        line.append(word);
        return;
    }
    line.appendChar('"');
    const unsigned char* s = word.bytes();
    for (int i = 0; i < word.length(); ++i) {
        if (isLeadByte(s[i]) && i + 1 < word.length() && isTrailByte(s[i + 1])) {
            line.append(reinterpret_cast<const char*>(s + i), 2);
            ++i;
        } else {
            // A quote inside is doubled: a"b is written as "a""b", which the splitter reads back
            // as a"b.
            if (s[i] == '"') line.appendChar('"');
            line.appendChar(static_cast<char>(s[i]));
        }
    }
    line.appendChar('"');
}

}  // namespace corvane
