/*
 * Converts between SYSTEMTIME, a record whose date fields use 0 and whose time fields use
 * kUnsetTime for "unset", and the "yy/mm/dd hh:mm:ss" text. format writes a record out. now and
 * fileTime build a record from the local clock or from a file's write time, then format it. parse
 * reads date and time groups over the current fields, and compare and isValid look only at the
 * fields that are set.
 */
#include "foundation/time/LDateTime.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/streams/LHandleStream.h"

namespace corvane {

namespace {

// Six two-digit fields, then a suffix that is either empty or the milliseconds part.
constexpr const char* kStampFormat = "%02d/%02d/%02d %02d:%02d:%02d%s";
constexpr int kMaxNumbers = 3;
// The largest value a uint16_t field can hold; parse rejects any number above it before anything
// is stored.
constexpr int kLargestField = 65535;

// Equal values, or a value unset on either side, count as 0, so a missing field never decides the
// order.
int compareField(int a, int b, int unset)
{
    if (a == unset || b == unset || a == b) return 0;
    return a < b ? -1 : 1;
}

}  // namespace

LDateTime::LDateTime(const SYSTEMTIME& time)
    : year(time.wYear),
      month(time.wMonth),
      dayOfWeek(time.wDayOfWeek),
      day(time.wDay),
      hour(time.wHour),
      minute(time.wMinute),
      second(time.wSecond),
      milliseconds(time.wMilliseconds)
{
}

void LDateTime::format(LString& destination, bool withMs) const
{
    LString ms;
    // Milliseconds are padded to three digits: 7 gives ".007".
    if (withMs) ms.appendFormat(".%03d", milliseconds);
    destination.clear();
    // Only the last two digits of the year are written, so 2024 prints as "24".
    destination.appendFormat(kStampFormat, year % 100, month, day, hour, minute, second, ms.c_str());
}

void LDateTime::now(LString& destination, bool withMs)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    LDateTime(t).format(destination, withMs);
}

int LDateTime::parse(const char* text)
{
    enum Kind { kUndecided, kDate, kTime };
    // A null text is an error and leaves the record unchanged.
    if (!text) return 1;
    // Read as unsigned so that bytes above 0x7F compare greater than '9' and are skipped as
    // non-digits.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int dates[kMaxNumbers];
    int times[kMaxNumbers];
    int dateCount = 0;
    int timeCount = 0;
    Kind kind = kUndecided;
    int i = 0;
    while (s[i]) {
        if (s[i] == ' ') {
            kind = kUndecided;
            ++i;
            continue;
        }
        // Any other byte, such as a letter or a leading separator, is skipped.
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        int n = 0;
        while (s[i] >= '0' && s[i] <= '9') {
            n = n * 10 + (s[i++] - '0');
            if (n > kLargestField) return 1;
        }
        // The byte after a group's first number decides its kind: ':' makes a time, '/' or '-' a
        // date. Anything else, including the end of the text, is an error, so a bare "45" fails.
        int after = s[i];
        if (kind == kUndecided) {
            if (after == ':') kind = kTime;
            else if (after == '/' || after == '-') kind = kDate;
            else return 1;
        }
        if (kind == kDate) {
            // Counts run over all groups of one kind, so "1/2 3/4" yields four date numbers and
            // fails.
            if (dateCount == kMaxNumbers) return 1;
            dates[dateCount++] = n;
        } else {
            if (timeCount == kMaxNumbers) return 1;
            times[timeCount++] = n;
        }
        // The byte after a number is its separator; a blank there still
        // starts a new group ("2024/05/17 12:30").
        if (after == ' ') kind = kUndecided;
        // Steps over the separator but never past the terminating zero.
        if (after) ++i;
    }
    // Fields the text does not name keep their current values.
    LDateTime result = *this;
    switch (dateCount) {
    case 1:
        // A lone date number below 1000 is a day, otherwise a year: "17/" sets day 17, "2024/"
        // sets year 2024.
        if (dates[0] < 1000) result.day = static_cast<uint16_t>(dates[0]);
        else result.year = static_cast<uint16_t>(dates[0]);
        break;
    case 2:
        if (dates[0] < 1000) {
            result.month = static_cast<uint16_t>(dates[0]);
            result.day = static_cast<uint16_t>(dates[1]);
        } else {
            result.year = static_cast<uint16_t>(dates[0]);
            result.month = static_cast<uint16_t>(dates[1]);
        }
        break;
    case 3:
        // Three numbers are always year, month, day, stored as written: "24/5/17" sets year 24,
        // not 2024.
        result.year = static_cast<uint16_t>(dates[0]);
        result.month = static_cast<uint16_t>(dates[1]);
        result.day = static_cast<uint16_t>(dates[2]);
        break;
    default: break;
    }
    // Time numbers fill hour, minute and second in order; "12:30" leaves second as it was.
    uint16_t* timeFields[kMaxNumbers] = {&result.hour, &result.minute, &result.second};
    for (int k = 0; k < timeCount; ++k) *timeFields[k] = static_cast<uint16_t>(times[k]);
    *this = result;
    return 0;
}

int LDateTime::compare(const LDateTime& other) const
{
    const int pairs[][2] = {{year, other.year},
                            {month, other.month},
                            {day, other.day},
                            {hour, other.hour},
                            {minute, other.minute},
                            {second, other.second},
                            {milliseconds, other.milliseconds}};
    for (int k = 0; k < 7; ++k) {
        // Date fields treat 0 as unset and time fields treat kUnsetTime as unset. Example: 12:30
        // against 12:45, with second unset on one side, is decided by minutes and returns -1.
        int unset = k < 3 ? 0 : kUnsetTime;
        int d = compareField(pairs[k][0], pairs[k][1], unset);
        if (d) return d;
    }
    return 0;
}

bool LDateTime::isValid() const
{
    // Each field is checked only against a fixed upper bound, and only when it is set; a day of 31
    // passes in any month.
    if (second != kUnsetTime && second >= 60) return false;
    if (minute != kUnsetTime && minute >= 60) return false;
    if (hour != kUnsetTime && hour >= 24) return false;
    if (day != 0 && day > 31) return false;
    if (month != 0 && month >= 13) return false;
    return true;
}

long fileTime(const char* path, LString& destination)
{
    LFile file(path, 'r', true);
    if (!file.isOpen()) return -1;
    // Only the low 32 bits of the size are read.
    DWORD size = GetFileSize(file.handle(), nullptr);
    FILETIME written;
    SYSTEMTIME t;
    // Either failure is reported with the path and returns -1; the time stays in UTC, as
    // FileTimeToSystemTime gives it.
    if (!GetFileTime(file.handle(), nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &t)) {
        reportWindowsError("GetFileTime( %s ) failed", path);
        return -1;
    }
    LDateTime(t).format(destination);
    return static_cast<long>(size);
}

}  // namespace corvane
