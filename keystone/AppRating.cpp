/*
 * Keeps at most one delayed review request waiting on the main run loop. Scheduling first drops
 * the waiting one, then checks the stored date of the last request and the session count, so a
 * refused call still cancels the earlier request.
 */
#include "keystone/AppRating.h"

#include <cmath>

#include "keystone/ReviewRequester.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StoreProvider.h"

namespace keystone {
namespace {

core::WorkItemPtr& pendingRequest() {
    static core::WorkItemPtr item;
    return item;
}

}  // namespace

void AppRating::scheduleRatingCheck(std::int64_t sessionCount, double delay) {
    cancelRatingCheck();
    auto last =
        core::standardStore()->dateValue(kLastRequestDateKey).value_or(core::Date::distantPast());
    // Whole hours, as a calendar counts them between two moments.
    double hours = std::trunc(core::Date::now().timeIntervalSince(last) / 3600.0);
    bool tooSoon = std::isfinite(hours) && hours < kMinimumHoursBetweenRequests;
    core::defaultLog().notice("AppRating, duration exceeded: %{public}@",
                              tooSoon ? "false" : "true");
    // The third session is the first that qualifies.
    if (tooSoon || sessionCount <= 2) return;
    pendingRequest() = core::RunLoop::main().asyncAfter(delay, [] {
        // Cleared before asking, so isRatingCheckPending is already false and a cancel during the
        // request finds nothing.
        pendingRequest().reset();
        requestReview();
    });
}

void AppRating::cancelRatingCheck() {
    auto& pending = pendingRequest();
    if (!pending) return;
    pending->cancel();
    pending.reset();
    core::defaultLog().notice("Cancelled AppRating check show");
}

bool AppRating::isRatingCheckPending() {
    return pendingRequest() != nullptr;
}

void AppRating::requestReview() {
    core::defaultLog().notice("AppRating - requestReview submitted");
    // Recorded before asking, so the next request waits whether or not a prompt appears.
    core::standardStore()->setDate(kLastRequestDateKey, core::Date::now());
    if (!ReviewRequester::shared()->requestReview()) {
        core::defaultLog().notice("Failed to get scene for review request");
    }
}

}  // namespace keystone
