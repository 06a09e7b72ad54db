#include "server/telnet/LineInput.h"

#include "foundation/text/CharClass.h"

namespace corvane {

namespace {
constexpr int kCr = 13;
constexpr int kLf = 10;
}  // namespace

int readLine(LBufferedStream& reader, LString& line, LStream* echoStream, int limit)
{
    int stored = 0;
    int start = line.length();
    bool cut = false;
    for (bool first = true;; first = false) {
        int c = reader.getc();
        if (c < 0 || c == kCr || (c == kLf && !first)) {
            // A line cut at its limit must not end inside a character: a
            // lone lead byte at its end would take what follows for its trail.
            if (cut && endsInLoneLeadByte(line.bytes() + start, line.length() - start))
                line.setLength(line.length() - 1);
            return c;
        }
        if (c == kLf) continue;
        if (c == 0) continue;
        if (limit >= 0 && stored >= limit) {
            cut = true;
            continue;
        }
        ++stored;
        line.appendChar(c);
        if (echoStream) echoStream->writeByte(c);
    }
}

void takeTypedAhead(LBufferedStream& reader, int lineEnd, LString& rest)
{
    LString held;
    reader.takeBuffered(held);
    int skip = 0;
    if (lineEnd == kCr && !held.empty() && (held.charAt(0) == kLf || held.charAt(0) == 0)) skip = 1;
    rest.append(held.data() + skip, held.length() - skip);
}

void applyBackspaces(LString& text, const LString& backspaceSet)
{
    LString result;
    // The length of each character in result, so that a deletion takes
    // exactly the character that was appended, whatever bytes it holds.
    LString lengths;
    const unsigned char* bytes = text.bytes();
    for (int i = 0; i < text.length();) {
        int n = 1;
        if (i + 1 < text.length() && (isLeadByte(bytes[i]) || (bytes[i] == kCr && bytes[i + 1] == kLf))) n = 2;
        if (n == 1 && backspaceSet.find(bytes[i]) >= 0) {
            if (!lengths.empty()) {
                result.setLength(result.length() - lengths.bytes()[lengths.length() - 1]);
                lengths.setLength(lengths.length() - 1);
            }
        } else {
            result.append(text.data() + i, n);
            lengths.appendChar(n);
        }
        i += n;
    }
    text = result;
}

}  // namespace corvane
