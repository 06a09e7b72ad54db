// LDateTime: a date and time whose fields may each be unset, laid out as the
// system's SYSTEMTIME, with the text form "yy/mm/dd hh:mm:ss" that every
// log line starts with.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/text/LString.h"

namespace corvane {

class LDateTime {
public:
    // Unset year, month and day hold 0; unset time fields hold kUnsetTime.
    static constexpr uint16_t kUnsetTime = 10000;

    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = kUnsetTime;
    uint16_t minute = kUnsetTime;
    uint16_t second = kUnsetTime;
    uint16_t milliseconds = kUnsetTime;

    LDateTime() = default;
    explicit LDateTime(const SYSTEMTIME& time);

    // Replaces destination with "yy/mm/dd hh:mm:ss" (".mmm" with withMs).
    void format(LString& destination, bool withMs = false) const;
    // The local time now, formatted.
    static void now(LString& destination, bool withMs = false);

    // Reads dates ("2024/05/17", "05-17", "17/") and times ("12:30",
    // "12:30:15") separated by blanks, over the current values; a value is
    // stored as written, without carrying. 0 ok, 1 error (nothing changed).
    int parse(const char* text);
    // -1, 0, 1 over the fields set in both records.
    int compare(const LDateTime& other) const;
    bool isValid() const;
};

// The last write time of a file (UTC, as stored) as "yy/mm/dd hh:mm:ss" in
// destination; returns the file size, or -1 when it cannot be read.
long fileTime(const char* path, LString& destination);

}  // namespace corvane
