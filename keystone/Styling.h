#pragma once

// Small styling helpers of the design system, applied to an existing label or CustomButton:
// title colours and dimming, the mono and title text styles with their letter spacing, text
// shadows, and whether the main screen is a small one. They change appearance only; content
// and layout stay the caller's.

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace keystone {

class CustomButton;

class Styling {
public:
    Styling() = delete;

    static constexpr double kDimmedAlpha = 0.4;
    static constexpr double kStyleKerning = 0.6;
    static constexpr double kTitleLineHeight = 36;
    static constexpr double kSmallScreenWidth = 375;

    static void whiteButtonTitle(CustomButton& button);
    // The normal state's title colour becomes the current one at opacity 0.4 (undim: 1).
    static void dimButtonTitle(CustomButton& button);
    static void undimButtonTitle(CustomButton& button);
    // The text colour at opacity 0.4.
    static void dimLabel(ui::Label& label);
    static void buttonTitleMono(CustomButton& button);
    // "JetBrainsMono-Regular" 12, the alignment, and the text (or "MISSING") re-set as
    // attributed text with kerning 0.6.
    static void monoLabelStyle(ui::Label& label, ui::TextAlignment alignment);
    // "NeumaticGothic-Bold" 36, then the centred title attributes with kerning 0.6.
    static void titleStyle(ui::Label& label);
    // Attributed text with line spacing 0, maximum line height 36, centred, with the kerning;
    // nothing happens when the label has no text.
    static void centeredTitleAttributes(ui::Label& label, double kerning);
    // A shadow of the colour, offset by (1, 1).
    static void textShadow(ui::Label& label, const ui::Color& color);
    static void buttonTitleShadow(CustomButton& button, const ui::Color& color);
    // True when the main screen is narrower than 375 points.
    static bool isSmallScreen();
};

}  // namespace keystone
