#pragma once

// An in-app notice (title, body, picture, one action button) and the rules for offering it:
// once per device (or always), at most one counted notice a day, only inside its date window.
// The bookkeeping lives in the standard store under keys that end in ")" after the id, and,
// for notices that ask for it, also in the store shared by the maker's apps (SharedAppState).
// Building and presenting the screen is left to the view layer.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keystone/BundleNames.h"
#include "platform/core/Date.h"

namespace ui {
class Image;
class View;
}  // namespace ui

namespace keystone {

struct NotificationV2 {
    struct Link {
        enum class Style { primary, secondary };

        // Handed to the tap callback.
        std::string id;
        std::string title;
        Style style = Style::primary;
    };
    enum class PresentationType { single, always };
    enum class PresentationColor { light, dark };

    std::string id;
    std::string title;
    std::string body;
    // A picture of the app's main bundle.
    std::optional<std::string> imageName;
    // A picture of the framework's own resources; the screen loads it as `image` (a record made
    // below the view layer cannot hold the picture itself).
    std::optional<std::string> frameworkImageName;
    // A picture supplied directly; wins over the names.
    std::shared_ptr<const ui::Image> image;
    // A view shown in place of any picture.
    std::shared_ptr<ui::View> content;
    Link link;
    PresentationType presentationType = PresentationType::single;
    bool recordShownInSharedAppState = false;
    std::optional<core::Date> begins;
    std::optional<core::Date> expires;
    // Absent means light.
    std::optional<PresentationColor> color;

    // The built-in notices, their texts read from the framework's table when called.
    static NotificationV2 lumioApp();
    static NotificationV2 bricksSkin();
    // The string keys and pictures the built-in notices use.
    static BundleNames bundleNames();

    // Whether to show the notice now; when it answers true and record is set, the notice is
    // marked shown (with the last-shown time). force skips every rule.
    bool shouldShow(bool record, bool force) const;
    // Records a notice that shouldShow(false, force) allowed, once its screen is up: what
    // shouldShow(true, force) would have recorded.
    void recordShowing(bool force) const;
    bool wasShown() const;
    void markShown(bool updateLastShownTime) const;
    // Marks the notice without touching the last-shown time, unless it was shown already.
    void markShownIfNew() const;
    // A notice counted for spacing less than (or exactly) a day ago.
    static bool shownRecently();

    static constexpr double kSpacing = 86400;
    static constexpr std::string_view kLastShownTimeKey = "notification-lastShownTime";
    // "notification-shown-" + id + ")" and "notification-shown-date-" + id + ")".
    static std::string shownKey(std::string_view id);
    static std::string shownDateKey(std::string_view id);
};

// Midnight at the start of the given day in the local calendar and time zone.
core::Date localMidnight(int year, int month, int day);

}  // namespace keystone
