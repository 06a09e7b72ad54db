/*
 * Reads and writes durations as whole seconds using w, d, h, m and s units, checking every partial
 * sum against the int32_t range in 64-bit arithmetic.
 */
#include "foundation/time/LDuration.h"

#include <cstdint>

namespace corvane {

namespace {

constexpr int kMinute = 60;
constexpr int kHour = 3600;
constexpr int kDay = 86400;
constexpr int kWeek = 604800;

int64_t unitSeconds(int c)
{
    // ORing with 0x20 maps ASCII capitals to lower case, so "2H" equals "2h"; any other byte
    // returns 0.
    switch (c | 0x20) {
    case 'w': return kWeek;
    case 'd': return kDay;
    case 'h': return kHour;
    case 'm': return kMinute;
    case 's': return 1;
    default: return 0;
    }
}

bool outOfRange(int64_t total) { return total > INT32_MAX || total < INT32_MIN; }

}  // namespace

int parseDuration(const char* text, LDuration& duration)
{
    // A null text succeeds and adds nothing.
    if (!text) return 0;
    LString clean(text);
    clean.replaceAll(",", "");
    clean.replaceAll(" ", "");
    const unsigned char* s = clean.bytes();
    int64_t total = 0;
    int64_t number = 0;
    bool haveNumber = false;
    for (int i = 0; s[i]; ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            number = number * 10 + (s[i] - '0');
            // Checked after every digit, so a number never exceeds INT32_MAX before being
            // multiplied by at most kWeek, and the product fits in int64_t.
            if (outOfRange(number)) return 1;
            haveNumber = true;
            continue;
        }
        int64_t unit = unitSeconds(s[i]);
        // A unit with no number before it ("h"), or any other byte such as '-', is an error.
        if (!unit || !haveNumber) return 1;
        total += number * unit;
        if (outOfRange(total)) return 1;
        number = 0;
        haveNumber = false;
    }
    // Trailing digits without a unit are seconds: "1h30" gives 3630.
    total += number;
    total += duration.seconds;
    if (outOfRange(total)) return 1;
    duration.seconds = static_cast<int32_t>(total);
    return 0;
}

void formatDuration(const LDuration& duration, LString& destination)
{
    int rest = duration.seconds;
    // Weeks are never written: 2w comes out as "14d". 93784 gives "1d2h3m4s", and zero or a
    // negative value appends nothing.
    if (rest >= kDay) {
        destination.appendFormat("%dd", rest / kDay);
        rest %= kDay;
    }
    if (rest >= kHour) {
        destination.appendFormat("%dh", rest / kHour);
        rest %= kHour;
    }
    if (rest >= kMinute) {
        destination.appendFormat("%dm", rest / kMinute);
        rest %= kMinute;
    }
    if (rest > 0) destination.appendFormat("%ds", rest);
}

}  // namespace corvane
