/*
 * Serves two separate sets of fonts. The font constants pair a Face with a whole size and come
 * from cachedFont(), which keeps each one after first use. The text styles are rows of kStyles,
 * picked by the Style value; attributes() and apply() build on styleFont(), which asks for its
 * font anew on each call and does not use that cache. Both sets end in ui::Font::namedOrSystem.
 */
#include "keystone/DSType.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/ui/FontTable.h"
#include "platform/ui/Label.h"

namespace keystone {
namespace {

// These lists decide only what sizes() reports and font() accepts; the accessors named after a
// face take a size without looking here.
constexpr int kNeumaticGothicSizes[] = {14, 24, 28, 30, 36, 40, 48};
constexpr int kNeueMaticCompressedSizes[] = {60, 72, 80, 100, 120, 130, 140, 180};
constexpr int kFoundersGroteskBoldSizes[] = {16, 24, 30, 32, 50};
constexpr int kFoundersGroteskRegularSizes[] = {16, 18};
constexpr int kJetBrainsMonoRegularSizes[] = {12, 14, 16};
constexpr int kJetBrainsMonoExtraBoldSizes[] = {14};

using Style = DSType::Style;

constexpr std::string_view kFoundersRegular = "FoundersGrotesk-Regular";
constexpr std::string_view kNeumaticGothic = "NeumaticGothic-Bold";
constexpr std::string_view kNeumaticCompressed = "NeumaticCompressed-Bold";
constexpr std::string_view kMono = "JetBrainsMono-Regular";

// The rows must stand in the order of Style, because textStyle() uses the enum value as the index.
// A surplus row does not compile, but a missing one does, and it shifts each later style onto its
// neighbour's row.
constexpr DSType::TextStyle kStyles[DSType::kStyleCount] = {
    {"heroLargeFGVM", kFoundersRegular, 128, true, 0},
    {"heroMediumFGVM", kFoundersRegular, 64, true, 0},
    {"heroSmallFGVM", kFoundersRegular, 48, true, 0},
    {"heroMediumVM", kNeumaticCompressed, 80, false, 0},
    {"titleXLargeFGVM", kFoundersRegular, 32, true, 0},
    {"titleXLargeRegularFGVM", kFoundersRegular, 32, false, 0},
    {"titleLargeFGVM", kFoundersRegular, 24, true, 0},
    {"titleMediumFGVM", kFoundersRegular, 20, true, 0},
    {"titleXLargeVM", kNeumaticGothic, 36, true, 0.32},
    {"titleLargeVM", kNeumaticGothic, 32, true, 0.32},
    {"titleMediumVM", kNeumaticGothic, 24, true, 0.48},
    {"bodyXLargeFGVM", kFoundersRegular, 20, false, 0},
    {"bodyLargeFGVM", kFoundersRegular, 18, false, 0},
    {"bodyMediumFGVM", kFoundersRegular, 16, false, 0},
    {"bodySmallFGVM", kFoundersRegular, 12, false, 0.24},
    {"labelXLargeVM", kMono, 16, false, 0.32},
    {"labelLargeVM", kMono, 14, false, 0.42},
    {"labelMediumVM", kMono, 12, false, 0.36},
    {"labelSmallVM", kMono, 10, false, 0.5},
    {"arcadeXLargeVM", kMono, 32, true, 0},
};

// Made once per face and size, as the constants are.
const ui::Font& cachedFont(std::string_view name, int size) {
    // A map never moves its elements and nothing here erases them, so the references handed out
    // stay valid as more fonts are added. There is no lock around the lookup and insert, so calls
    // must not overlap on different threads.
    static std::map<std::pair<std::string, int>, ui::Font> fonts;
    auto key = std::make_pair(std::string(name), size);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, ui::Font::namedOrSystem(name, size)).first;
    return it->second;
}

// The bold face of a font's family: "-Bold" in place of the weight, else the heaviest face the
// table has ("JetBrainsMono-ExtraBold"), else the font itself (already bold, or no bold face).
std::string boldName(std::string_view name) {
    // Cuts at the last dash: "FoundersGrotesk-Regular" gives the family "FoundersGrotesk", and the
    // first name tried is "FoundersGrotesk-Bold".
    auto dash = name.rfind('-');
    if (dash == std::string_view::npos) return std::string(name);
    std::string family(name.substr(0, dash));
    // The order matters: a family with both faces in the table gets "-Bold".
    for (const char* weight : {"-Bold", "-ExtraBold"}) {
        if (ui::findFontEntry(family + weight)) return family + weight;
    }
    return std::string(name);
}

}  // namespace

std::string_view DSType::fontName(Face face) {
    switch (face) {
        case Face::neumaticGothicBold: return "NeumaticGothic-Bold";
        case Face::neueMaticCompressedBold: return "NeueMaticCompressed-Bold";
        case Face::foundersGroteskBold: return "FoundersGrotesk-Bold";
        case Face::foundersGroteskRegular: return "FoundersGrotesk-Regular";
        case Face::jetBrainsMonoRegular: return "JetBrainsMono-Regular";
        case Face::jetBrainsMonoExtraBold: return "JetBrainsMono-ExtraBold";
    }
    return {};
}

std::span<const int> DSType::sizes(Face face) {
    switch (face) {
        case Face::neumaticGothicBold: return kNeumaticGothicSizes;
        case Face::neueMaticCompressedBold: return kNeueMaticCompressedSizes;
        case Face::foundersGroteskBold: return kFoundersGroteskBoldSizes;
        case Face::foundersGroteskRegular: return kFoundersGroteskRegularSizes;
        case Face::jetBrainsMonoRegular: return kJetBrainsMonoRegularSizes;
        case Face::jetBrainsMonoExtraBold: return kJetBrainsMonoExtraBoldSizes;
    }
    return {};
}

// Checks the size against the face's list before touching the cache. The regular Founders face
// lists 16 and 18, so 20 gives nullopt here, though foundersGroteskRegular(20) would still return
// a font.
std::optional<ui::Font> DSType::font(Face face, int size) {
    auto listed = sizes(face);
    if (std::find(listed.begin(), listed.end(), size) == listed.end()) return std::nullopt;
    return cachedFont(fontName(face), size);
}

const ui::Font& DSType::neumaticGothicBold(int size) {
    return cachedFont(fontName(Face::neumaticGothicBold), size);
}
const ui::Font& DSType::neueMaticCompressedBold(int size) {
    return cachedFont(fontName(Face::neueMaticCompressedBold), size);
}
const ui::Font& DSType::foundersGroteskBold(int size) {
    return cachedFont(fontName(Face::foundersGroteskBold), size);
}
const ui::Font& DSType::foundersGroteskRegular(int size) {
    return cachedFont(fontName(Face::foundersGroteskRegular), size);
}
const ui::Font& DSType::jetBrainsMonoRegular(int size) {
    return cachedFont(fontName(Face::jetBrainsMonoRegular), size);
}
const ui::Font& DSType::jetBrainsMonoExtraBold(int size) {
    return cachedFont(fontName(Face::jetBrainsMonoExtraBold), size);
}

const DSType::TextStyle& DSType::textStyle(Style style) {
    return kStyles[static_cast<int>(style)];
}

ui::Font DSType::styleFont(Style style) {
    const TextStyle& s = textStyle(style);
    // titleXLargeFGVM and titleXLargeRegularFGVM share a face and the size 32; only the first is
    // bold, so only its name goes through boldName().
    std::string name = s.bold ? boldName(s.fontName) : std::string(s.fontName);
    return ui::Font::namedOrSystem(name, s.size);
}

ui::TextAttributes DSType::attributes(Style style, const ui::Color& color) {
    ui::TextAttributes attributes;
    attributes.font = styleFont(style);
    attributes.color = color;
    attributes.kern = textStyle(style).kerning;
    return attributes;
}

void DSType::apply(Style style, ui::Label& label) {
    // Text, colour and paragraph settings are all read from the label before either setter runs,
    // so the new text carries the label's own values. The plain font is then taken from the first
    // run, which keeps it equal to the one in the attributed text.
    ui::AttributedString text(label.text(), attributes(style, label.textColor()));
    text.paragraph = label.attributedText().paragraph;
    label.setFont(text.runs.front().attributes.font);
    label.setAttributedText(std::move(text));
}

}  // namespace keystone
