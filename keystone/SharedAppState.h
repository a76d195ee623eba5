#pragma once

// The key-value store shared by all the maker's apps on the device (a suite named after the app
// group), used to remember which notices have been shown anywhere. The app names the group once
// at launch from its bundle's "USER_GROUP_NAME"; without a name, or when the suite cannot be
// opened, the app's standard store stands in (logged on every access), so bookkeeping then works
// per app. The keys are shared with the other apps and must keep their exact form.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/KeyValueStore.h"

namespace core {
class Bundle;
}

namespace keystone {

class SharedAppState {
public:
    static constexpr std::string_view kGroupNameKey = "USER_GROUP_NAME";

    // Reads the group name from bundle and keeps it as the suite name for the process.
    static void configureSuiteName(const core::Bundle& bundle);
    static const std::optional<std::string>& suiteName();
    // Forgets the suite name, as at process start (tests).
    static void resetSuiteName();

    // The group's store, or the standard store when it cannot be had; looked up on each call.
    static std::shared_ptr<core::KeyValueStore> sharedStore();

    static bool wasNotificationShown(std::string_view id);
    // Sets the shown flag and date of notice id; the last-shown time too when asked.
    static void markNotificationShown(std::string_view id, bool updateLastShownTime);

    // "sharedappstate-notification-shown-" + id + ")" and its siblings.
    static std::string shownKey(std::string_view id);
    static std::string shownDateKey(std::string_view id);
    static constexpr std::string_view kLastShownTimeKey =
        "sharedappstate-notification-lastShownTime";
};

}  // namespace keystone
