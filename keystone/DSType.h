#pragma once

// The design system's type: the fixed font constants of the maker's apps (a face at one of its
// sizes, made once on first use, the system font of that size when the face is missing) and
// the named text styles (face, size, bold, letter spacing) that screens apply to their texts.
// Which text uses which style is left to the screens.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

namespace ui {
class Label;
}

namespace keystone {

class DSType {
public:
    DSType() = delete;

    // The faces of the font constants, with the sizes each comes in.
    enum class Face {
        neumaticGothicBold,
        neueMaticCompressedBold,
        foundersGroteskBold,
        foundersGroteskRegular,
        jetBrainsMonoRegular,
        jetBrainsMonoExtraBold,
    };
    static constexpr std::array<Face, 6> kFaces = {
        Face::neumaticGothicBold,     Face::neueMaticCompressedBold, Face::foundersGroteskBold,
        Face::foundersGroteskRegular, Face::jetBrainsMonoRegular,    Face::jetBrainsMonoExtraBold,
    };

    // "NeumaticGothic-Bold", "NeueMaticCompressed-Bold", ...
    static std::string_view fontName(Face face);
    static std::span<const int> sizes(Face face);
    // The constant for a face at one of its sizes; nullopt for a size the face does not come in.
    static std::optional<ui::Font> font(Face face, int size);

    // The constants the app's screens use.
    static const ui::Font& neumaticGothicBold(int size);
    static const ui::Font& neueMaticCompressedBold(int size);
    static const ui::Font& foundersGroteskBold(int size);
    static const ui::Font& foundersGroteskRegular(int size);
    static const ui::Font& jetBrainsMonoRegular(int size);
    static const ui::Font& jetBrainsMonoExtraBold(int size);

    // The named text styles.
    enum class Style {
        heroLargeFGVM,
        heroMediumFGVM,
        heroSmallFGVM,
        heroMediumVM,
        titleXLargeFGVM,
        titleXLargeRegularFGVM,
        titleLargeFGVM,
        titleMediumFGVM,
        titleXLargeVM,
        titleLargeVM,
        titleMediumVM,
        bodyXLargeFGVM,
        bodyLargeFGVM,
        bodyMediumFGVM,
        bodySmallFGVM,
        labelXLargeVM,
        labelLargeVM,
        labelMediumVM,
        labelSmallVM,
        arcadeXLargeVM,
    };
    static constexpr int kStyleCount = 20;

    struct TextStyle {
        std::string_view name;
        std::string_view fontName;
        double size = 0;
        bool bold = false;
        // Extra points after each character; 0 when the style sets none.
        double kerning = 0;
    };
    static const TextStyle& textStyle(Style style);

    // The style's font: its face at its size, the family's bold face when the style is bold,
    // the system font of the size when the face is missing.
    static ui::Font styleFont(Style style);
    static ui::TextAttributes attributes(Style style, const ui::Color& color);
    // Sets the label's text again as attributed text in the style, keeping its colour and
    // alignment.
    static void apply(Style style, ui::Label& label);
};

}  // namespace keystone
