#pragma once

// A point in wall-clock time, kept as seconds since the reference date (1 January 2001 UTC), as
// the stored records of the phone platform keep their dates. Date::now() reads a replaceable
// clock: the system clock by default, a fixed or stepped one in tests (ScopedDateClock). Timing
// of work on the UI thread still belongs to the run loop; dates are for records.

#include <compare>
#include <functional>
#include <string>

namespace core {

class Date {
public:
    // Seconds from 1970-01-01 to 2001-01-01 (UTC).
    static constexpr double kReferenceDateSince1970 = 978307200.0;

    // The reference date itself.
    constexpr Date() = default;
    static constexpr Date fromSecondsSinceReferenceDate(double seconds) { return Date(seconds); }
    static constexpr Date fromSecondsSince1970(double seconds) {
        return Date(seconds - kReferenceDateSince1970);
    }
    // 1 January of year 1 (UTC): earlier than any date a record holds.
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static Date now();

    constexpr double secondsSinceReferenceDate() const { return seconds_; }
    constexpr double secondsSince1970() const { return seconds_ + kReferenceDateSince1970; }
    // this - other, in seconds.
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    // UTC, e.g. "2024-03-01T12:30:05Z"; milliseconds are added when there are any
    // ("2024-03-01T12:30:05.250Z"). Non-finite dates give "invalid date".
    std::string iso8601() const;

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0;
};

// Replaces the clock behind Date::now(); an empty function restores the system clock. Answers
// the previous clock (empty when it was the system clock).
using DateClock = std::function<Date()>;
DateClock setDateClock(DateClock clock);

// A hand-set clock for tests: Date::now() answers `now()` until advanced or set.
class ScopedDateClock {
public:
    explicit ScopedDateClock(Date start = Date::fromSecondsSince1970(1700000000));
    ~ScopedDateClock();
    ScopedDateClock(const ScopedDateClock&) = delete;
    ScopedDateClock& operator=(const ScopedDateClock&) = delete;

    Date now() const { return now_; }
    void set(Date date) { now_ = date; }
    void advance(double seconds) { now_ = now_.addingTimeInterval(seconds); }

private:
    Date now_;
    DateClock previous_;
};

}  // namespace core
