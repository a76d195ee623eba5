/*
 * Answers names and values of the palette from one compile-time table, kEntries, with a row for
 * each palette case. Going from a case to its name or colour is a direct index through entry(),
 * while going from a text to a case is a search over the rows. Two static_asserts guard the index:
 * one ties the row count to kPaletteCount, the other ties each row's position to its case's value.
 */
#include "keystone/DSColor.h"

namespace keystone {
namespace {

struct Entry {
    DSColor::Palette palette;
    std::string_view name;
    core::Color color;
};

using P = DSColor::Palette;
using core::Color;

// In declaration order, so a case's entry is found by its index.
constexpr Entry kEntries[] = {
    {P::white, "white", Color::rgb255(255, 255, 255)},
    {P::black, "black", Color::rgb255(0, 0, 0)},
    {P::gray05, "gray05", Color::rgb255(242, 242, 242)},
    {P::gray10, "gray10", Color::rgb255(229, 229, 229, 229 / 255.0f)},
    {P::gray20, "gray20", Color::rgb255(204, 204, 204)},
    {P::gray30, "gray30", Color::rgb255(178, 178, 178)},
    {P::gray40, "gray40", Color::rgb255(153, 153, 153)},
    {P::gray50, "gray50", Color::rgb255(128, 128, 128)},
    {P::gray60, "gray60", Color::rgb255(102, 102, 102)},
    {P::gray70, "gray70", Color::rgb255(77, 77, 77)},
    {P::gray80, "gray80", Color::rgb255(51, 51, 51)},
    {P::gray90, "gray90", Color::rgb255(26, 26, 26)},
    {P::red10, "red10", Color::rgb255(255, 220, 222)},
    {P::red30, "red30", Color::rgb255(255, 163, 169)},
    {P::red50, "red50", Color::rgb255(255, 31, 44)},
    {P::red70, "red70", Color::rgb255(190, 0, 11)},
    {P::red90, "red90", Color::rgb255(141, 0, 8)},
    {P::yellow10, "yellow10", Color::rgb255(255, 237, 181)},
    {P::yellow30, "yellow30", Color::rgb255(255, 209, 59)},
    {P::yellow50, "yellow50", Color::rgb255(255, 178, 0)},
    {P::yellow70, "yellow70", Color::rgb255(187, 124, 0)},
    {P::yellow90, "yellow90", Color::rgb255(153, 93, 10)},
    {P::blue10, "blue10", Color::rgb255(203, 238, 255)},
    {P::blue30, "blue30", Color::rgb255(136, 216, 255)},
    {P::blue50, "blue50", Color::rgb255(38, 183, 255)},
    {P::blue70, "blue70", Color::rgb255(18, 70, 224)},
    {P::blue90, "blue90", Color::rgb255(0, 38, 153)},
    {P::purple10, "purple10", Color::rgb255(229, 215, 255)},
    {P::purple30, "purple30", Color::rgb255(202, 171, 255)},
    {P::purple50, "purple50", Color::rgb255(175, 99, 255)},
    {P::purple70, "purple70", Color::rgb255(153, 22, 224)},
    {P::purple90, "purple90", Color::rgb255(113, 0, 202)},
    {P::green10, "green10", Color::rgb255(224, 224, 196)},
    {P::green30, "green30", Color::rgb255(197, 199, 133)},
    {P::green50, "green50", Color::rgb255(171, 172, 40)},
    {P::green70, "green70", Color::rgb255(146, 149, 15)},
    {P::green90, "green90", Color::rgb255(107, 109, 0)},
};
static_assert(std::size(kEntries) == DSColor::kPaletteCount);

// Compares each row's case value with its position at compile time. If the gray05 and gray10 rows
// changed places, index 2 would hold gray10, whose value is 3, and the build would stop.
constexpr bool inDeclarationOrder() {
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (static_cast<std::size_t>(kEntries[i].palette) != i) return false;
    }
    return true;
}
static_assert(inDeclarationOrder());

// Does no bounds check, so palette must be a declared case; its value, 0 to 36, is the row number.
const Entry& entry(DSColor::Palette palette) {
    return kEntries[static_cast<std::size_t>(palette)];
}

}  // namespace

const std::array<DSColor::Palette, DSColor::kPaletteCount>& DSColor::allCases() {
    // Filled once, on the first call; later calls return the same array, so the reference stays
    // good.
    static const auto cases = [] {
        std::array<Palette, kPaletteCount> all{};
        for (std::size_t i = 0; i < kPaletteCount; ++i)
            all[i] = kEntries[i].palette;
        return all;
    }();
    return cases;
}

std::string_view DSColor::rawValue(Palette palette) {
    return entry(palette).name;
}

// Matches exactly, case included: "red50" finds its row, "Red50" and an empty text find none.
std::optional<DSColor::Palette> DSColor::palette(std::string_view rawValue) {
    for (const Entry& e : kEntries) {
        if (e.name == rawValue) return e.palette;
    }
    return std::nullopt;
}

core::Color DSColor::color(Palette palette) {
    return entry(palette).color;
}

std::optional<core::Color> DSColor::color(std::string_view name) {
    // palette() turns the text into a case and the other color() overload reads its value, so
    // "black" gives rgb255(0, 0, 0).
    if (auto found = palette(name)) return color(*found);
    return std::nullopt;
}

}  // namespace keystone
