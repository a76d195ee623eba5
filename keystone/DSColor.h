#pragma once

// The design system's named colours, shared by the maker's apps. Colour texts of the themes may
// name them; the framework's own controls use the four fixed colours. This file only answers
// names and values; drawing with them is left to the views.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace keystone {

class DSColor {
public:
    enum class Palette {
        white,
        black,
        gray05,
        gray10,
        gray20,
        gray30,
        gray40,
        gray50,
        gray60,
        gray70,
        gray80,
        gray90,
        red10,
        red30,
        red50,
        red70,
        red90,
        yellow10,
        yellow30,
        yellow50,
        yellow70,
        yellow90,
        blue10,
        blue30,
        blue50,
        blue70,
        blue90,
        purple10,
        purple30,
        purple50,
        purple70,
        purple90,
        green10,
        green30,
        green50,
        green70,
        green90,
    };
    static constexpr std::size_t kPaletteCount = 37;

    // Every case, in declaration order.
    static const std::array<Palette, kPaletteCount>& allCases();
    // A case's text value: its name ("gray05").
    static std::string_view rawValue(Palette palette);
    static std::optional<Palette> palette(std::string_view rawValue);

    static core::Color color(Palette palette);
    // None for a name that is not in the palette.
    static std::optional<core::Color> color(std::string_view name);

    // The fixed colours of the framework's controls.
    static constexpr core::Color kWhite = core::Color::white();
    static constexpr core::Color kWhiteDimmed{1, 1, 1, 0.4f};
    static constexpr core::Color kBlack = core::Color::black();
    static constexpr core::Color kBlackDimmed{0, 0, 0, 0.4f};
};

}  // namespace keystone
