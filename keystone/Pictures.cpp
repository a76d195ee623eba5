#include "keystone/Pictures.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "keystone/FrameworkBundle.h"
#include "platform/core/Log.h"
#include "platform/ui/Screen.h"

namespace keystone {
namespace {

constexpr std::string_view kPicturesFolder = "pictures";

double fileScale(const std::string& file) {
    auto at = file.rfind('@');
    if (at == std::string::npos || at + 1 >= file.size()) return 1;
    return file[at + 1] - '0';
}

}  // namespace

std::shared_ptr<const ui::Image> bundlePicture(const core::Bundle& bundle, std::string_view name,
                                               double scale) {
    using Key = std::tuple<std::string, std::string, long>;
    static std::map<Key, std::weak_ptr<const ui::Image>> cache;
    Key key{bundle.resourcePath().string(), std::string(name), std::lround(scale)};
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto image = it->second.lock()) return image;
    }
    for (const std::string& file : ui::Image::candidateFiles(name, scale)) {
        auto bytes = bundle.data(file, "", kPicturesFolder);
        if (!bytes) continue;
        auto image = ui::Image::decode(*bytes, fileScale(file), std::string(name));
        if (!image) {
            core::defaultLog().error("Picture %{public}@ cannot be decoded", file);
            continue;
        }
        cache[key] = image;
        return image;
    }
    core::defaultLog().error("Picture %{public}@ is missing", name);
    return nullptr;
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
