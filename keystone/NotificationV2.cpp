/*
 * Makes the built-in notices and the store keys for their records. The names of texts and pictures
 * stand once in the NoticeNames constants, which both the factories and bundleNames read, so the
 * list of needed resources follows what the notices use. The factories look the texts up at each
 * call and return a fresh record.
 */
#include "keystone/NotificationV2.h"

#include <ctime>

#include "keystone/FrameworkStrings.h"

namespace keystone {
namespace {

constexpr const char* kGetItKey = "get_it";

struct NoticeNames {
    const char* titleKey;
    const char* bodyKey;
    const char* pictureName;
};
// The lumio notice's picture is the framework's, the bricks notice's the app's.
constexpr NoticeNames kLumioApp = {"lumio_app_notification_title",
                                   "lumio_app_notification_description", "message-lumioapp"};
constexpr NoticeNames kBricksSkin = {"skin_bricks_notification_title",
                                     "skin_bricks_notification_description", "message-bricks"};

}  // namespace

// std::tm counts years from 1900 and months from 0, so 2025, 7, 1 becomes 125, 6, 1. mktime then
// reads the fields as local time and carries excess ones over: month 13 becomes January of the
// next year.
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
    notice.title = frameworkLocalized(kLumioApp.titleKey);
    notice.body = frameworkLocalized(kLumioApp.bodyKey);
    // This field sends the picture lookup to the framework's bundle; bricksSkin sets imageName
    // instead, which is looked up in the app's.
    notice.frameworkImageName = kLumioApp.pictureName;
    notice.link = {"lumio-app", frameworkLocalized(kGetItKey), Link::Style::primary};
    notice.presentationType = PresentationType::single;
    notice.recordShownInSharedAppState = true;
    // The last full day on offer is 30 June 2025, local time.
    notice.expires = localMidnight(2025, 7, 1);
    return notice;
}

NotificationV2 NotificationV2::bricksSkin() {
    NotificationV2 notice;
    notice.id = "bricks-skin";
    notice.title = frameworkLocalized(kBricksSkin.titleKey);
    notice.body = frameworkLocalized(kBricksSkin.bodyKey);
    notice.imageName = kBricksSkin.pictureName;
    notice.link = {"bricks-skin", frameworkLocalized(kGetItKey), Link::Style::primary};
    notice.presentationType = PresentationType::single;
    notice.recordShownInSharedAppState = true;
    // The last full day on offer is 24 March 2025, local time.
    notice.expires = localMidnight(2025, 3, 25);
    return notice;
}

BundleNames NotificationV2::bundleNames() {
    // Collects keys and names only; no text is looked up and no picture loaded. A new built-in
    // notice has to be added here as well.
    BundleNames names;
    names.frameworkStrings = {kLumioApp.titleKey, kLumioApp.bodyKey, kBricksSkin.titleKey,
                              kBricksSkin.bodyKey, kGetItKey};
    names.frameworkPictures = {kLumioApp.pictureName};
    names.appPictures = {kBricksSkin.pictureName};
    return names;
}

// Earlier showings are found only under this exact text, so changing the format would make single
// notices already shown count as new on the device.
std::string NotificationV2::shownKey(std::string_view id) {
    return "notification-shown-" + std::string(id) + ")";
}

std::string NotificationV2::shownDateKey(std::string_view id) {
    return "notification-shown-date-" + std::string(id) + ")";
}

}  // namespace keystone
