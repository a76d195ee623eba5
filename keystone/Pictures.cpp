/*
 * Loads pictures by name from the app's or the framework's bundle, all by way of bundlePicture.
 * The app and framework functions ask for the main screen's scale, while a caller of bundlePicture
 * chooses its own. The plain functions hand a missing picture back as null; the required ones
 * report it through core::fatal with the name.
 */
#include "keystone/Pictures.h"

#include <string>

#include "keystone/FrameworkBundle.h"
#include "platform/core/Log.h"
#include "platform/ui/Screen.h"

namespace keystone {
namespace {

constexpr std::string_view kPicturesFolder = "pictures";

}  // namespace

std::shared_ptr<const ui::Image> bundlePicture(const core::Bundle& bundle, std::string_view name,
                                               double scale) {
    // The reader passed to load fetches each file from the bundle's pictures folder. It holds the
    // bundle by reference, so it must not be used after the bundle is gone.
    return ui::Image::load(
        bundle.resourcePath().string(), name, scale,
        [&bundle](const std::string& file) { return bundle.data(file, "", kPicturesFolder); });
}

std::shared_ptr<const ui::Image> appPicture(std::string_view name) {
    return bundlePicture(*core::Bundle::main(), name, ui::Screen::main().scale);
}

std::shared_ptr<const ui::Image> requiredAppPicture(std::string_view name) {
    auto image = appPicture(name);
    if (!image) core::fatal("Missing picture " + std::string(name));
    return image;
}

std::shared_ptr<const ui::Image> frameworkPicture(std::string_view name) {
    return bundlePicture(*frameworkBundle(), name, ui::Screen::main().scale);
}

std::shared_ptr<const ui::Image> requiredFrameworkPicture(std::string_view name) {
    auto image = frameworkPicture(name);
    if (!image) core::fatal("Missing picture " + std::string(name));
    return image;
}

}  // namespace keystone
