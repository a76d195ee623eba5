/*
 * Answers the current time through a replaceable clock and writes dates as ISO 8601 text in UTC.
 * One clock function is shared by the whole process; while it is empty, the system clock is read.
 * A scoped clock installs itself on construction and puts the previous one back at its end, so
 * nested ones must end in reverse order.
 */
#include "platform/core/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace core {
namespace {

DateClock& installedClock() {
    static DateClock clock;
    return clock;
}

}  // namespace

Date Date::now() {
    if (const DateClock& clock = installedClock()) return clock();
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return fromSecondsSince1970(std::chrono::duration<double>(sinceEpoch).count());
}

std::string Date::iso8601() const {
    double epochSeconds = secondsSince1970();
    // time_t and the broken-down year hold far more than this; beyond it there is no calendar.
    if (!std::isfinite(epochSeconds) || std::fabs(epochSeconds) > 1e14) return "invalid date";
    double whole = std::floor(epochSeconds);
    // floor keeps the fraction positive before 1970 too: -0.25 is second -1 and 750 ms. A fraction
    // of 0.9996 rounds to 1000 ms, which is carried into the next second.
    auto millis = static_cast<int>(std::lround((epochSeconds - whole) * 1000.0));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc)) return "invalid date";
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d",
                               static_cast<long long>(utc.tm_year) + 1900, utc.tm_mon + 1,
                               utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::string out(text, static_cast<std::size_t>(length));
    if (millis != 0) {
        std::snprintf(text, sizeof text, ".%03d", millis);
        out += text;
    }
    return out + "Z";
}

DateClock setDateClock(DateClock clock) {
    DateClock previous = std::move(installedClock());
    installedClock() = std::move(clock);
    return previous;
}

// The installed closure points at this object, which therefore must stay where it is.
ScopedDateClock::ScopedDateClock(Date start)
    : now_(start), previous_(setDateClock([this] { return now_; })) {}

ScopedDateClock::~ScopedDateClock() {
    setDateClock(std::move(previous_));
}

}  // namespace core
