#include "keystone/NotificationV2.h"

#include <ctime>

#include "keystone/FrameworkStrings.h"

namespace keystone {

core::Date localMidnight(int year, int month, int day) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    // Whether daylight saving applies that day is for the C library to find out.
    fields.tm_isdst = -1;
    return core::Date::fromSecondsSince1970(static_cast<double>(std::mktime(&fields)));
}

NotificationV2 NotificationV2::lumioApp() {
    NotificationV2 notice;
    notice.id = "lumio-app";
    notice.title = frameworkLocalized("lumio_app_notification_title");
    notice.body = frameworkLocalized("lumio_app_notification_description");
    notice.frameworkImageName = "message-lumioapp";
    notice.link = {"lumio-app", frameworkLocalized("get_it"), Link::Style::primary};
    notice.presentationType = PresentationType::single;
    notice.recordShownInSharedAppState = true;
    notice.expires = localMidnight(2025, 7, 1);
    return notice;
}

NotificationV2 NotificationV2::bricksSkin() {
    NotificationV2 notice;
    notice.id = "bricks-skin";
    notice.title = frameworkLocalized("skin_bricks_notification_title");
    notice.body = frameworkLocalized("skin_bricks_notification_description");
    notice.imageName = "message-bricks";
    notice.link = {"bricks-skin", frameworkLocalized("get_it"), Link::Style::primary};
    notice.presentationType = PresentationType::single;
    notice.recordShownInSharedAppState = true;
    notice.expires = localMidnight(2025, 3, 25);
    return notice;
}

std::string NotificationV2::shownKey(std::string_view id) {
    return "notification-shown-" + std::string(id) + ")";
}

std::string NotificationV2::shownDateKey(std::string_view id) {
    return "notification-shown-date-" + std::string(id) + ")";
}

}  // namespace keystone
