/*
 * Keeps one suite name for the process and uses it to find the store that records which notices
 * were shown and when. configureSuiteName has to run before reads and writes that are meant for
 * the shared suite. Entries written to the standard store before that are not carried over here.
 */
#include "keystone/SharedAppState.h"

#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"
#include "platform/core/StoreProvider.h"

namespace keystone {
namespace {

// A function-local static is created on first use, so it does not depend on the initialization
// order of other globals.
std::optional<std::string>& storedSuiteName() {
    static std::optional<std::string> name;
    return name;
}

}  // namespace

void SharedAppState::configureSuiteName(const core::Bundle& bundle) {
    auto name = bundle.infoString(kGroupNameKey);
    // Returning here leaves a name set by an earlier call in place.
    if (!name) {
        core::defaultLog().error("Missing suiteName when initializing SharedAppState");
        return;
    }
    storedSuiteName() = *name;
    core::defaultLog().notice("Set SharedAppState.suiteName=%{public}@", *name);
}

const std::optional<std::string>& SharedAppState::suiteName() {
    return storedSuiteName();
}

void SharedAppState::resetSuiteName() {
    storedSuiteName().reset();
}

std::shared_ptr<core::KeyValueStore> SharedAppState::sharedStore() {
    const auto& name = storedSuiteName();
    if (!name) {
        core::defaultLog().error("Missing user group name when restoring state");
        return core::standardStore();
    }
    auto suite = core::suiteStore(*name);
    if (!suite) {
        core::defaultLog().error("No suite matching specified suite name");
        return core::standardStore();
    }
    return suite;
}

// A key that was never written counts as not shown.
bool SharedAppState::wasNotificationShown(std::string_view id) {
    return sharedStore()->boolValue(shownKey(id)).value_or(false);
}

void SharedAppState::markNotificationShown(std::string_view id, bool updateLastShownTime) {
    // Store and time are each fetched once, so all the entries land in the same store and carry
    // the same moment.
    auto store = sharedStore();
    core::Date now = core::Date::now();
    store->setBool(shownKey(id), true);
    store->setDate(shownDateKey(id), now);
    // This key is shared by all ids, so a later notice overwrites it.
    if (updateLastShownTime) store->setDouble(kLastShownTimeKey, now.secondsSince1970());
}

std::string SharedAppState::shownKey(std::string_view id) {
    return "sharedappstate-notification-shown-" + std::string(id) + ")";
}

std::string SharedAppState::shownDateKey(std::string_view id) {
    return "sharedappstate-notification-shown-date-" + std::string(id) + ")";
}

}  // namespace keystone
