// NotificationV2's rules for offering a notice and its records of what was shown.

#include "keystone/NotificationV2.h"
#include "keystone/SharedAppState.h"
#include "platform/core/StoreProvider.h"

namespace keystone {

// The order of the tests matters. A notice of type always returns before anything is recorded, so
// it neither waits for the daily spacing nor uses it up, whereas a forced one is recorded when
// record is set.
bool NotificationV2::shouldShow(bool record, bool force) const {
    if (force) {
        if (record) markShown(true);
        return true;
    }
    if (presentationType == PresentationType::always) return true;
    if (shownRecently()) return false;
    if (wasShown()) return false;
    core::Date now = core::Date::now();
    // Both ends of the window are inclusive: a notice whose begins or expires equals now is still
    // offered.
    if (begins && *begins > now) return false;
    if (expires && *expires < now) return false;
    if (record) markShown(true);
    return true;
}

void NotificationV2::recordShowing(bool force) const {
    // What shouldShow(true, force) records once it has said yes.
    if (!force && presentationType == PresentationType::always) return;
    markShown(true);
}

bool NotificationV2::shownRecently() {
    // A missing time counts as 0, the start of 1970, so the first notice is not held back. If the
    // clock is set back, the difference is negative and still counts as recent.
    double last = core::standardStore()->doubleValue(kLastShownTimeKey).value_or(0);
    return !(core::Date::now().secondsSince1970() - last > kSpacing);
}

bool NotificationV2::wasShown() const {
    if (core::standardStore()->boolValue(shownKey(id)).value_or(false)) return true;
    return recordShownInSharedAppState && SharedAppState::wasNotificationShown(id);
}

void NotificationV2::markShown(bool updateLastShownTime) const {
    auto store = core::standardStore();
    core::Date now = core::Date::now();
    store->setBool(shownKey(id), true);
    store->setDate(shownDateKey(id), now);
    // The time is one key for all notices, so writing it holds back the other single notices too.
    if (updateLastShownTime) store->setDouble(kLastShownTimeKey, now.secondsSince1970());
    if (recordShownInSharedAppState) {
        SharedAppState::markNotificationShown(id, updateLastShownTime);
    }
}

void NotificationV2::markShownIfNew() const {
    if (!wasShown()) markShown(false);
}

}  // namespace keystone
