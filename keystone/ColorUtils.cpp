/*
 * Reads the small colour notation of theme texts into colours, and lists what in such a text could
 * not be read as written. parseColor and problems cut a text at its commas in the same way and try
 * each component first as a channel assignment, then as a name, so a change to the reading in one
 * needs the same change in the other. Numbers go through parseNumber and white space through trim,
 * which works on UTF-8 code points. Nothing is kept between calls.
 */
#include "keystone/ColorUtils.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "keystone/DSColor.h"
#include "platform/core/Compat.h"

namespace keystone {
namespace {

// Takes a decoded code point, not a byte: 0xA0 or 0x85 inside a UTF-8 text may be the tail of
// another character, so trim decodes first.
bool isWhiteSpaceOrLineBreak(char32_t c) {
    switch (c) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
    }
}

struct Decoded {
    char32_t value;
    std::size_t length;
};

// The code point whose UTF-8 sequence starts at text[begin]; none for a malformed sequence.
std::optional<Decoded> decodeAt(std::string_view text, std::size_t begin) {
    // begin must lie inside text; both loops in trim see to that before they call.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(begin);
    if (lead < 0x80) return Decoded{lead, 1};
    // The lead byte gives the length; 0x80 to 0xBF cannot start a sequence, hence 0. For C2 A0 the
    // length is 2, the mask 0x7F >> 2 = 0x1F leaves 2 of the lead, and (2 << 6) | 0x20 gives 0xA0,
    // the no-break space.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() - begin < length) return std::nullopt;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = begin + 1; i < begin + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return Decoded{value, length};
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The order must stay that of the letters in "rgba" and "RGBA": a letter's position there is cast
// to a Channel, which then indexes parseColor's array.
enum Channel { kRed, kGreen, kBlue, kAlpha };

// "r:0.5" -> (red, 0.5); "R:255" -> (red, 1). None when the component is a name.
std::optional<std::pair<Channel, double>> channelAssignment(std::string_view component) {
    std::string_view trimmed = ColorUtils::trim(component);
    std::array<std::string_view, 2> parts;
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= trimmed.size()) {
        std::size_t colon = trimmed.find(':', start);
        if (colon == std::string_view::npos) colon = trimmed.size();
        std::string_view part = trimmed.substr(start, colon - start);
        // Empty parts do not count, so "r::0.5" reads like "r:0.5", while a third non-empty part,
        // as in "r:1:2", makes the component no assignment.
        if (!part.empty()) {
            if (count == parts.size()) return std::nullopt;
            parts[count++] = part;
        }
        // After the last part colon equals the size, so start moves past it and the loop ends.
        start = colon + 1;
    }
    if (count != 2) return std::nullopt;
    auto value = ColorUtils::parseNumber(ColorUtils::trim(parts[1]));
    if (!value) return std::nullopt;
    static constexpr std::string_view kUnit = "rgba";
    static constexpr std::string_view kByte = "RGBA";
    if (parts[0].size() != 1) return std::nullopt;
    if (auto i = kUnit.find(parts[0][0]); i != std::string_view::npos) {
        return std::pair{static_cast<Channel>(i), *value};
    }
    if (auto i = kByte.find(parts[0][0]); i != std::string_view::npos) {
        // "G:51" gives 51 / 255 = 0.2.
        return std::pair{static_cast<Channel>(i), *value / 255.0};
    }
    return std::nullopt;
}

std::optional<core::Color> namedColor(std::string_view name, const ColorPalette* palette) {
    // The palette is asked first, so a theme can give a design system name its own colour.
    if (palette) {
        if (auto found = palette->find(name); found != palette->end()) return found->second;
    }
    return DSColor::color(name);
}

}  // namespace

std::string_view ColorUtils::trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        auto c = decodeAt(text, begin);
        if (!c || !isWhiteSpaceOrLineBreak(c->value)) break;
        begin += c->length;
    }
    while (end > begin) {
        // Walks back over continuation bytes to a possible lead byte, four bytes at most. For "a"
        // followed by E3 80 80 (U+3000), start goes from 3 to 1 and the three bytes are dropped
        // together.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && isContinuation(text[start]))
            --start;
        auto c = decodeAt(text, start);
        // The sequence has to finish exactly at end; malformed bytes stop the trimming and stay in
        // the result.
        if (!c || start + c->length != end || !isWhiteSpaceOrLineBreak(c->value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::optional<double> ColorUtils::parseNumber(std::string_view text) {
    // Written out rather than handed to a locale library: the notation is fixed, and the same
    // text must give the same colour on every platform the app runs on.
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "NaN" do not.
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto [end, ec] = core::doubleFromChars(text.data(), text.data() + text.size(), value);
    // A well-formed number can still fail to convert; it then counts as no number.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

core::Color ColorUtils::parseColor(std::optional<std::string_view> text,
                                   const ColorPalette* palette) {
    if (!text) return core::Color::black();
    // Channels are collected apart from the base and applied after the loop, so "a:0.5,white" and
    // "white,a:0.5" give the same colour.
    std::array<std::optional<double>, 4> channels;
    std::optional<core::Color> base;
    std::size_t start = 0;
    while (start <= text->size()) {
        std::size_t comma = text->find(',', start);
        if (comma == std::string_view::npos) comma = text->size();
        std::string_view component = text->substr(start, comma - start);
        start = comma + 1;
        // Doubled or trailing commas are harmless, but a component holding only a space is not
        // empty and goes on to the name lookup.
        if (component.empty()) continue;
        if (auto assignment = channelAssignment(component)) {
            // The value is stored without clamping: "R:510" becomes 2.0, which problems would
            // list.
            channels[assignment->first] = assignment->second;
        } else {
            base = namedColor(component, palette);
        }
    }
    core::Color color = base.value_or(core::Color::black());
    if (channels[kRed]) color.r = static_cast<float>(*channels[kRed]);
    if (channels[kGreen]) color.g = static_cast<float>(*channels[kGreen]);
    if (channels[kBlue]) color.b = static_cast<float>(*channels[kBlue]);
    if (channels[kAlpha]) color.a = static_cast<float>(*channels[kAlpha]);
    return color;
}

std::vector<std::string> ColorUtils::problems(std::string_view text, const ColorPalette* palette) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view component = text.substr(start, comma - start);
        start = comma + 1;
        if (component.empty()) continue;
        // Quoted untrimmed, because names are matched with their spaces and a stray one may be why
        // the lookup failed.
        const std::string quoted = "\"" + std::string(component) + "\"";
        if (auto assignment = channelAssignment(component)) {
            double value = assignment->second;
            // The value is already scaled here: "R:300" arrives as about 1.18.
            if (!(value >= 0 && value <= 1)) found.push_back(quoted + ": channel out of 0 to 1");
            continue;
        }
        if (namedColor(component, palette)) continue;
        // "x:y" with a channel letter reads as an assignment whose value is not a number.
        std::string_view trimmed = trim(component);
        std::size_t colon = trimmed.find(':');
        // trimmed has no leading white space, so when the part before the colon trims to one byte,
        // that byte is trimmed[0].
        bool looksLikeChannel =
            colon != std::string_view::npos && trim(trimmed.substr(0, colon)).size() == 1 &&
            std::string_view("rgbaRGBA").find(trimmed[0]) != std::string_view::npos;
        found.push_back(quoted + (looksLikeChannel ? ": channel value is not a number"
                                                   : ": unknown colour name"));
    }
    return found;
}

DynamicColor ColorUtils::parseDynamicColor(const ColorTexts& texts, const ColorPalette* palette) {
    // A missing key becomes no text, which parseColor turns into black. The view points into
    // texts, which outlives the calls below.
    auto variant = [&](std::string_view key) -> std::optional<std::string_view> {
        if (auto found = texts.find(key); found != texts.end()) return found->second;
        return std::nullopt;
    };
    return DynamicColor{parseColor(variant("light"), palette), parseColor(variant("dark"), palette),
                        parseColor(variant("noBackground"), palette)};
}

}  // namespace keystone
