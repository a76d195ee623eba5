#pragma once

// The footer of the maker's settings pages: the maker's logo, the company, its tagline, where
// it is made, and the app's version, centred one under the other. The texts come from the
// maker's configuration; a missing one leaves its line out.

#include <memory>
#include <string>
#include <vector>

#include "keystone/MakerConfiguration.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace core {
class Bundle;
}

namespace keystone {

class SettingsAboutView : public ui::View {
public:
    static constexpr std::string_view kLogoPictureName = "maker-logo";
    static constexpr double kLogoSide = 44;
    static constexpr double kLogoSpacing = 12;
    static constexpr double kLineSpacing = 4;

    static std::shared_ptr<SettingsAboutView> make(const core::Bundle& bundle,
                                                   const MakerConfiguration& configuration);
    SettingsAboutView(core::Passkey<SettingsAboutView>, const core::Bundle& bundle,
                      const MakerConfiguration& configuration);

    const std::shared_ptr<ui::ImageView>& logo() const { return logo_; }
    // Top to bottom: company, tagline, location, version (those that are there).
    const std::vector<std::shared_ptr<ui::Label>>& lines() const { return lines_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> logo_;
    std::vector<std::shared_ptr<ui::Label>> lines_;
    // The version sits a little apart from the maker's lines.
    std::shared_ptr<ui::Label> version_;
};

}  // namespace keystone
