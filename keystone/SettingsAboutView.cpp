/*
 * Stacks a logo and up to four single-line texts and works out the height they need. The
 * constructor fills lines_ in display order, and the size and the layout both walk that list with
 * the same gaps, so a change to the spacing in one has to be made in the other. version_ is also
 * an entry of lines_, and is recognised there by pointer to give it the wider gap.
 */
#include "keystone/SettingsAboutView.h"

#include "keystone/AppInfo.h"
#include "keystone/DSColor.h"
#include "keystone/DSType.h"
#include "keystone/Pictures.h"

namespace keystone {
namespace {

std::shared_ptr<ui::Label> line(const std::string& text, DSType::Style style,
                                const ui::Color& color) {
    auto label = std::make_shared<ui::Label>(text);
    DSType::apply(style, *label);
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::center);
    // One line each: the footer's height is known before its width.
    label->setNumberOfLines(1);
    label->accessibilityLabel = text;
    return label;
}

}  // namespace

std::shared_ptr<SettingsAboutView> SettingsAboutView::make(
    const core::Bundle& bundle, const MakerConfiguration& configuration) {
    return std::make_shared<SettingsAboutView>(core::Passkey<SettingsAboutView>{}, bundle,
                                               configuration);
}

SettingsAboutView::SettingsAboutView(core::Passkey<SettingsAboutView>, const core::Bundle& bundle,
                                     const MakerConfiguration& configuration) {
    // A missing picture leaves the view without an image, but its square is still reserved in the
    // size and the layout.
    logo_ = std::make_shared<ui::ImageView>(frameworkPicture(kLogoPictureName));
    logo_->setContentMode(ui::ContentMode::scaleAspectFit);
    logo_->setTintColor(ui::Color::white());
    addSubview(logo_);

    const ui::Color grey = DSColor::color(DSColor::Palette::gray50);
    const MakerAbout& about = configuration.about;
    if (about.company)
        lines_.push_back(line(*about.company, DSType::Style::bodyLargeFGVM, ui::Color::white()));
    if (about.tagline) lines_.push_back(line(*about.tagline, DSType::Style::bodyMediumFGVM, grey));
    if (about.location)
        lines_.push_back(line(*about.location, DSType::Style::bodyMediumFGVM, grey));
    // Without a version string version_ stays null, which matches no label, so all the gaps are
    // then the narrow ones.
    if (auto version = AppInfo::versionString(bundle, false)) {
        version_ = line(*version, DSType::Style::labelMediumVM, grey);
        lines_.push_back(version_);
    }
    for (auto& label : lines_)
        addSubview(label);
}

ui::Size SettingsAboutView::intrinsicContentSize() const {
    double height = kLogoSide;
    for (const auto& label : lines_) {
        height += (label == version_ ? kLogoSpacing : kLineSpacing) +
                  label->intrinsicContentSize().height;
    }
    if (!lines_.empty()) height += kLogoSpacing - kLineSpacing;
    return {kNoIntrinsicMetric, height};
}

void SettingsAboutView::layoutSubviews() {
    ui::Rect b = bounds();
    logo_->setFrame({b.midX() - kLogoSide / 2, b.minY(), kLogoSide, kLogoSide});
    // Starts at 52 so that the first line's own gap of 4 brings it to 56, which is 12 below the
    // logo. A version standing alone adds 12 instead and starts at 64.
    double y = b.minY() + kLogoSide + kLogoSpacing - kLineSpacing;
    for (const auto& label : lines_) {
        y += label == version_ ? kLogoSpacing : kLineSpacing;
        double height = label->intrinsicContentSize().height;
        label->setFrame({b.minX(), y, b.width(), height});
        y += height;
    }
}

}  // namespace keystone
