/*
 * Turns a theme's colour JSON into a palette of named colours and a table of element colours that
 * may draw on that palette. Loading runs from read through decode, which checks the structure and
 * parses the palette before the elements. A structural fault yields a refused result without
 * colours, while a faulty colour text is only logged and listed beside the finished colours. The
 * from... functions take the same path but end the program on a refusal.
 */
#include "app/display/ThemeColors.h"

#include "app/AppLog.h"
#include "platform/core/FileRead.h"
#include "platform/core/Json5.h"
#include "platform/core/Log.h"

namespace calc {
namespace {

using Json = nlohmann::ordered_json;

// An empty object passes, so a palette without entries is accepted.
bool isObjectOfStrings(const Json& value) {
    if (!value.is_object()) return false;
    for (const auto& [key, element] : value.items()) {
        if (!element.is_string()) return false;
    }
    return true;
}

// Requires that isObjectOfStrings held for the object, since get<std::string> throws on any other
// type.
keystone::ColorTexts textsOf(const Json& object) {
    keystone::ColorTexts texts;
    for (const auto& [key, element] : object.items())
        texts[key] = element.get<std::string>();
    return texts;
}

// A cause is given only when reading or JSON5 parsing failed; structural refusals leave it empty,
// and stop then logs nothing extra.
ThemeColorsResult refused(std::string message, std::optional<std::string> cause = std::nullopt) {
    return {core::failure(std::move(message)), std::move(cause), {}};
}

ThemeColorsResult parseFailure(std::string cause) {
    return refused("Failed to parse colors.json with error: " + cause, cause);
}

}  // namespace

ThemeColorsResult ThemeColors::decode(std::string_view bytes) {
    core::Json5Result parsed = core::parseJson5(bytes);
    if (!parsed.ok()) return parseFailure(parsed.error->description());
    const Json& root = parsed.value;
    if (!root.is_object()) return refused("Failed to parse colors.json");
    auto colors = root.find("colors");
    if (colors == root.end() || !colors->is_object()) return refused("missing colors section");
    auto palette = colors->find("palette");
    if (palette == colors->end() || !isObjectOfStrings(*palette)) {
        return refused("Invalid palette json");
    }

    ThemeColors result;
    std::vector<std::string> problems;
    // Reports without refusing: decode goes on and still returns colours. A bad light text of an
    // element "key" is listed under "elements.key.light".
    auto note = [&problems](const std::string& where, const std::string& text,
                            const keystone::ColorPalette* palette) {
        for (auto& problem : keystone::ColorUtils::problems(text, palette)) {
            applog::theme().error("Colour %{public}s: %{public}s", where, problem);
            problems.push_back(where + ": " + problem);
        }
    };
    // Parsed without a palette: entries cannot refer to each other.
    for (const auto& [name, text] : palette->items()) {
        note("palette." + name, text.get<std::string>(), nullptr);
        result.palette_[name] = keystone::ColorUtils::parseColor(text.get<std::string>());
    }

    auto elements = colors->find("elements");
    if (elements == colors->end() || !elements->is_object()) {
        return refused("Missing elements section");
    }
    // Checks every element before the first is parsed, because textsOf below relies on string
    // values.
    for (const auto& [name, texts] : elements->items()) {
        if (!isObjectOfStrings(texts)) return refused("Missing elements section");
    }
    for (const auto& [name, texts] : elements->items()) {
        for (const char* variant : {"light", "dark", "noBackground"}) {
            // Variants are optional; an absent one is not reported as a problem.
            if (auto text = texts.find(variant); text != texts.end()) {
                note("elements." + name + "." + variant, text->get<std::string>(),
                     &result.palette_);
            }
        }
        // The palette must be complete by now, as element texts are resolved against it.
        result.elements_[name] =
            keystone::ColorUtils::parseDynamicColor(textsOf(texts), &result.palette_);
    }
    return {std::move(result), std::nullopt, std::move(problems)};
}

ThemeColorsResult ThemeColors::read(const std::filesystem::path& file) {
    auto read = core::readTextFile(file);
    // An unreadable file is reported like malformed JSON, with the read error as cause.
    if (!read) return parseFailure(read.message());
    return decode(*read.contents);
}

void ThemeColors::stop(const ThemeColorsError& error) {
    if (error.cause) core::defaultLog().error("Error parsing color json: %@", *error.cause);
    core::fatal(error.message);
}

ThemeColors ThemeColors::fromBytes(std::string_view bytes) {
    ThemeColorsResult result = decode(bytes);
    // Relies on stop not returning, since colors is dereferenced right after.
    if (!result.colors) stop(result.error());
    return std::move(*result.colors);
}

ThemeColors ThemeColors::fromFile(const std::filesystem::path& file) {
    ThemeColorsResult result = read(file);
    if (!result.colors) stop(result.error());
    return std::move(*result.colors);
}

// An unknown element name gives a default-constructed colour, with no log entry or failure.
keystone::DynamicColor ThemeColors::color(std::string_view elementName) const {
    if (auto found = elements_.find(elementName); found != elements_.end()) return found->second;
    return {};
}

}  // namespace calc
