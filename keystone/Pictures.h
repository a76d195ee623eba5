#pragma once

// Pictures of the package by name: the app's own, in the main bundle's "pictures" folder, and
// the framework's, in the framework bundle's "pictures" folder, each in the variant that suits
// the main screen's scale. A picture in use is loaded once. Whether a missing picture matters
// is the caller's decision: the plain lookups log and answer null, the required one stops the
// program, for pictures the package cannot be without.

#include <memory>
#include <string_view>

#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"

namespace ui {
class ImageView;
}

namespace keystone {

// The picture `name` of bundle's "pictures" folder at scale; null (logged) when it is missing.
std::shared_ptr<const ui::Image> bundlePicture(const core::Bundle& bundle, std::string_view name,
                                               double scale);

// A picture of the main bundle at the main screen's scale; null (logged) when missing.
std::shared_ptr<const ui::Image> appPicture(std::string_view name);
// The same, stopping the program with "Missing picture <name>" when it is not there.
std::shared_ptr<const ui::Image> requiredAppPicture(std::string_view name);
// A picture of the framework bundle at the main screen's scale; null (logged) when missing.
std::shared_ptr<const ui::Image> frameworkPicture(std::string_view name);
// The same, stopping the program when it is not there.
std::shared_ptr<const ui::Image> requiredFrameworkPicture(std::string_view name);

// Puts the picture `name` of bundle's "pictures" folder at scale on view: at once when its files
// are in the bundle, else once they have arrived (in the browser the larger pictures come after
// the start). The view is held weakly meanwhile.
void showBundlePicture(const std::shared_ptr<ui::ImageView>& view,
                       std::shared_ptr<const core::Bundle> bundle, std::string_view name,
                       double scale);
// The same for a picture of the main bundle, and of the framework bundle, at the main screen's
// scale.
void showAppPicture(const std::shared_ptr<ui::ImageView>& view, std::string_view name);
void showFrameworkPicture(const std::shared_ptr<ui::ImageView>& view, std::string_view name);

}  // namespace keystone
