/*
 * Applies colours, fonts, kerning and shadows to labels and buttons it is given, keeping no state
 * of its own. The mono and title styles set the font first and then rebuild the label's text as
 * attributed text, which copies that font. The button helpers work on the inner button of a
 * CustomButton.
 */
#include "keystone/Styling.h"

#include "keystone/CustomButton.h"
#include "keystone/DSType.h"
#include "platform/ui/Screen.h"

namespace keystone {
namespace {

constexpr int kMonoSize = 12;
constexpr int kTitleSize = 36;

// Falls back in order: the colour for the button's present state, then the normal state's, then
// black.
ui::Color currentTitleColor(const ui::Button& button) {
    return button.titleColor(button.state())
        .value_or(button.titleColor(ui::control_state::kNormal).value_or(ui::Color::black()));
}

// The label's text re-set as attributed text with the kerning, in its font and colour.
void setKernedText(ui::Label& label, const std::string& text, double kerning,
                   const ui::ParagraphStyle& paragraph) {
    // Font and colour are read from the label at this moment, so callers must set them beforehand.
    ui::TextAttributes attributes;
    attributes.font = label.font();
    attributes.color = label.textColor();
    attributes.kern = kerning;
    ui::AttributedString attributed(text, attributes);
    attributed.paragraph = paragraph;
    label.setAttributedText(std::move(attributed));
}

}  // namespace

void Styling::whiteButtonTitle(CustomButton& button) {
    button.btn()->setTitleColor(ui::Color::white());
}

void Styling::dimButtonTitle(CustomButton& button) {
    ui::Color color = currentTitleColor(*button.btn());
    button.btn()->setTitleColor(color.withAlpha(static_cast<float>(kDimmedAlpha)));
}

void Styling::undimButtonTitle(CustomButton& button) {
    ui::Color color = currentTitleColor(*button.btn());
    // Sets full opacity, not a remembered one: a title that was translucent before dimming comes
    // back opaque.
    button.btn()->setTitleColor(color.withAlpha(1));
}

void Styling::dimLabel(ui::Label& label) {
    label.setTextColor(label.textColor().withAlpha(static_cast<float>(kDimmedAlpha)));
}

void Styling::buttonTitleMono(CustomButton& button) {
    button.btn()->titleLabel()->setFont(DSType::jetBrainsMonoRegular(kMonoSize));
}

void Styling::monoLabelStyle(ui::Label& label, ui::TextAlignment alignment) {
    label.setFont(DSType::jetBrainsMonoRegular(kMonoSize));
    label.setTextAlignment(alignment);
    std::string text = label.text().empty() ? "MISSING" : label.text();
    // The label's existing paragraph style is carried over to the new text.
    setKernedText(label, text, kStyleKerning, label.attributedText().paragraph);
}

void Styling::titleStyle(ui::Label& label) {
    label.setFont(DSType::neumaticGothicBold(kTitleSize));
    // With an empty label this step does nothing, and only the font has changed.
    centeredTitleAttributes(label, kStyleKerning);
}

void Styling::centeredTitleAttributes(ui::Label& label, double kerning) {
    if (label.text().empty()) return;
    // Starts from the label's own paragraph style, so settings not overridden below survive.
    ui::ParagraphStyle paragraph = label.attributedText().paragraph;
    paragraph.lineSpacing = 0;
    paragraph.maximumLineHeight = kTitleLineHeight;
    paragraph.alignment = ui::TextAlignment::center;
    setKernedText(label, label.text(), kerning, paragraph);
}

void Styling::textShadow(ui::Label& label, const ui::Color& color) {
    label.setShadowColor(color);
    label.setShadowOffset({1, 1});
}

void Styling::buttonTitleShadow(CustomButton& button, const ui::Color& color) {
    button.btn()->titleLabel()->setShadowOffset({1, 1});
    button.btn()->setTitleShadowColor(color);
}

bool Styling::isSmallScreen() {
    // The comparison is strict: a width of 375 is not small, 320 is.
    return ui::Screen::main().size.width < kSmallScreenWidth;
}

}  // namespace keystone
