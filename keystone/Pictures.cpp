/*
 * Turns a picture name into a loaded image, or puts it on an image view. The lookups end in
 * bundlePicture, which gives the image loader a reader for the bundle's folder; the app and
 * framework variants choose the bundle and the scale. showBundlePicture first waits for the
 * candidate files to be available and then does the same lookup.
 */
#include "keystone/Pictures.h"

#include <string>
#include <vector>

#include "keystone/FrameworkBundle.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace keystone {
namespace {

constexpr std::string_view kPicturesFolder = "pictures";

}  // namespace

std::shared_ptr<const ui::Image> bundlePicture(const core::Bundle& bundle, std::string_view name,
                                               double scale) {
    // The reader holds bundle by reference, so it may run only while the caller's bundle is alive.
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

void showBundlePicture(const std::shared_ptr<ui::ImageView>& view,
                       std::shared_ptr<const core::Bundle> bundle, std::string_view name,
                       double scale) {
    auto root = core::Bundle::main()->resourcePath();
    auto folder = bundle->resourcePath() / kPicturesFolder;
    std::vector<std::string> files;
    // Availability is asked for by path relative to the main bundle, also for another bundle's
    // files: with the root at /app, /app/fw/pictures/a.png becomes fw/pictures/a.png. The path is
    // computed from the text alone, so the file need not exist yet.
    for (const auto& file : ui::Image::candidateFiles(name, scale))
        files.push_back((folder / file).lexically_relative(root).generic_string());
    // The callback may run after this call has returned, so it owns the bundle and a copy of the
    // name.
    core::BundleAvailability::shared()->whenAllAvailable(
        files, core::weakly(view, [bundle = std::move(bundle), name = std::string(name),
                                   scale](ui::ImageView& shown) {
            shown.setImage(bundlePicture(*bundle, name, scale));
        }));
}

void showAppPicture(const std::shared_ptr<ui::ImageView>& view, std::string_view name) {
    showBundlePicture(view, core::Bundle::main(), name, ui::Screen::main().scale);
}

void showFrameworkPicture(const std::shared_ptr<ui::ImageView>& view, std::string_view name) {
    showBundlePicture(view, frameworkBundle(), name, ui::Screen::main().scale);
}

}  // namespace keystone
