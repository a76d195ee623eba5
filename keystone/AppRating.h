#pragma once

// When to ask the store for a review: not before the third session and at most once every 120
// hours, a few seconds after the app settled, and not while the user is busy (any key press
// cancels a pending request). The date of the last request is kept in the standard store under
// "AppRating-lastRequestDate"; the prompt itself is the ReviewRequester's. At most one request is
// pending in the process.

#include <cstdint>
#include <string_view>

namespace keystone {

class AppRating {
public:
    static constexpr std::string_view kLastRequestDateKey = "AppRating-lastRequestDate";
    static constexpr double kMinimumHoursBetweenRequests = 120;

    // Cancels a pending request, then schedules one `delay` seconds from now on the main run
    // loop when the last request is at least 120 hours ago and sessionCount is above 2.
    static void scheduleRatingCheck(std::int64_t sessionCount, double delay);
    // Cancels a pending request (logged); nothing when none is pending.
    static void cancelRatingCheck();
    static bool isRatingCheckPending();

    // The scheduled request: records the date, then asks the ReviewRequester.
    static void requestReview();
};

}  // namespace keystone
