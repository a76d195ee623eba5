/*
 * Finds the first mistake in a theme's description, colour file or animation events and puts it
 * into words. The description check works on decoded values, while the colour check parses the
 * text again to reach the names written in it. For events the order of calls matters:
 * SceneNames::add gathers names from loaded scenes, mergeEvents fills gaps from the base theme,
 * and checkEvents looks the merged events up in those names. Between calls nothing is shared but
 * constant tables; what builds up is the caller's SceneNames.
 */
#include "tools/gen-themes/ThemeCheck.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/display/ThemeColors.h"
#include "keystone/ColorUtils.h"
#include "keystone/DSColor.h"
#include "platform/core/Json5.h"

namespace assetgen::themes {

namespace {

using Json = nlohmann::ordered_json;

// What a row can show, as the pair corrections name them.
const std::set<std::string>& rowCharacters() {
    static const std::set<std::string> characters = {"0", "1", "2", "3", "4", "5",     "6",
                                                     "7", "8", "9", "+", "-", "x",     "/",
                                                     ".", ",", "=", "%", "e", "\u202F"};
    return characters;
}

// A channel is a letter and a number with one colon between them: "g:0.5" splits into "g" and
// "0.5" and passes, whereas "g:0:5" has a second colon and fails. Blanks before the colon are not
// dropped, so "g :0.5" counts as a name.
bool isChannel(std::string_view component) {
    auto trimmed = keystone::ColorUtils::trim(component);
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos || trimmed.find(':', colon + 1) != std::string_view::npos) {
        return false;
    }
    auto channel = trimmed.substr(0, colon);
    auto value = keystone::ColorUtils::trim(trimmed.substr(colon + 1));
    static const std::set<std::string_view> kChannels = {"r", "g", "b", "a", "R", "G", "B", "A"};
    return kChannels.count(channel) && keystone::ColorUtils::parseNumber(value).has_value();
}

// The names in a colour text that neither the palette (when given) nor the design system has.
std::string unknownNames(std::string_view text, const Json* palette) {
    std::string unknown;
    std::size_t start = 0;
    // After the last component start becomes size + 1, which ends the loop. For "ink,a:0.5" (9
    // characters) the rounds see "ink" and "a:0.5", then start is 10. A trailing comma leaves
    // start equal to size and gives one empty component, which is skipped.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view component = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        if (component.empty() || isChannel(component)) continue;
        std::string name(component);
        bool known =
            (palette && palette->contains(name)) || keystone::DSColor::color(name).has_value();
        // The first name brings just its opening quote and later ones a comma as well, so two
        // unknown names read "ink", "paper".
        if (!known) unknown += (unknown.empty() ? "\"" : ", \"") + name + "\"";
    }
    return unknown;
}

// A leading "^" asks for a name prefix: "^digit" is met by a node called "digit7". Without it the
// whole name must match.
bool exists(const SceneNames& names, const std::string& target) {
    if (!target.empty() && target.front() == '^') {
        std::string prefix = target.substr(1);
        return std::any_of(names.nodes.begin(), names.nodes.end(), [&](const std::string& n) {
            return n.compare(0, prefix.size(), prefix) == 0;
        });
    }
    return names.nodes.count(target) > 0;
}

}  // namespace

std::string checkThemeInfo(const keystone::ThemeInfo& info, std::string_view expectedId) {
    if (info.id != expectedId)
        return "\"id\" is \"" + info.id + "\", not \"" + std::string(expectedId) + "\"";
    if (!keystone::themeIdFromRawValue(info.id)) return "\"id\" is not a known theme id";
    if (!keystone::themeEditionFromRawValue(info.edition)) {
        return "\"edition\" \"" + info.edition + "\" is not an edition";
    }
    for (const auto* field : {&info.name, &info.sku, &info.description, &info.firstAppVersion}) {
        if (field->empty())
            return "\"name\", \"sku\", \"description\" and \"firstAppVersion\" "
                   "must not be empty";
    }
    if (info.animationBaseThemeId && *info.animationBaseThemeId == info.id) {
        return "a theme cannot be its own animation base";
    }
    // Both sides of a pair are compared as whole strings, not single chars, because the narrow
    // space takes several bytes in UTF-8.
    for (const auto& pair : info.characterPairSpacing) {
        if (!rowCharacters().count(pair.c1) || !rowCharacters().count(pair.c2)) {
            return "\"characterPairSpacing\" names \"" + pair.c1 + "\" and \"" + pair.c2 +
                   "\"; a row shows only digits, + - x / . , = % e and the narrow space";
        }
    }
    return {};
}

// The values are fetched without type tests, and get<std::string>() throws on one that is not
// text. That is why the file has to pass the ThemeColors decoder before it comes here.
std::string checkColorFile(std::string_view bytes) {
    auto parsed = core::parseJson5(bytes);
    if (!parsed.ok()) return parsed.error->description();
    const Json& colors = parsed.value["colors"];
    const Json& palette = colors["palette"];
    const Json& elements = colors["elements"];
    // No palette is passed, so an entry that names another entry is reported. Resolving an
    // element's colour therefore never has to follow a chain of palette entries.
    for (const auto& [name, text] : palette.items()) {
        auto unknown = unknownNames(text.get<std::string>(), nullptr);
        if (!unknown.empty()) {
            return "palette entry \"" + name + "\" names " + unknown +
                   " (a palette entry may only name design-system colours)";
        }
    }
    for (auto element : calc::ThemeColors::kElementNames) {
        std::string key(element);
        if (!elements.contains(key) || !elements[key].contains("light")) {
            return "element \"" + key + "\" has no \"light\" colour";
        }
    }
    // Goes through what the file holds rather than kElementNames, so an extra element, or a
    // variant besides "light", has its names checked too.
    for (const auto& [name, variants] : elements.items()) {
        for (const auto& [variant, text] : variants.items()) {
            auto unknown = unknownNames(text.get<std::string>(), &palette);
            if (!unknown.empty()) {
                return "element \"" + name + "\" (" + variant + ") names " + unknown +
                       ", which neither the palette nor the design system has";
            }
        }
    }
    return {};
}

// Adds to what is already there, so the names of several scenes can be gathered in one object; a
// name met twice is kept once. The root node itself is left out.
void SceneNames::add(const scene::Scene& scene) {
    std::function<void(const scene::Node&)> visit = [&](const scene::Node& node) {
        nodes.insert(node.name());
        if (!node.animationKeys().empty()) animated.insert(node.name());
        if (node.light) lights.insert(node.name());
        for (const auto& child : node.childNodes())
            visit(*child);
    };
    for (const auto& child : scene.rootNode()->childNodes())
        visit(*child);
}

// An event is taken over whole, not action by action: an own event with an empty action list still
// hides the base's.
calc::AnimationEvents mergeEvents(const calc::AnimationEvents& own,
                                  const calc::AnimationEvents* base) {
    calc::AnimationEvents merged = own;
    if (!base) return merged;
    for (auto name : calc::kAnimationEventNames) {
        auto* event = merged.find(name);
        if (!event->has_value()) *event = *base->find(name);
    }
    return merged;
}

// Targets are looked up in the main scene, stored animations and clones in the animation scenes.
// Merge the events first, or one that is left to the base theme is reported as missing.
std::string checkEvents(const calc::AnimationEvents& events, const SceneNames& main,
                        const SceneNames& animation) {
    static const std::set<std::string> kBuiltIns = {
        "statusBarStyle", "removeAllAnimations",  "backgroundColor", "lightIntensity",
        "opacity",        "firstRunSpinInfinite", "firstRunComplete"};
    for (auto eventName : calc::kAnimationEventNames) {
        const auto& event = *events.find(eventName);
        std::string where = "event \"" + std::string(eventName) + "\"";
        if (!event) return where + " is missing (and no base theme has it)";
        for (std::size_t i = 0; i < event->actions.size(); ++i) {
            const auto& a = event->actions[i];
            std::string at = where + ", action " + std::to_string(i) + ": ";
            if (a.targetNode && !exists(main, *a.targetNode)) {
                return at + "no node \"" + *a.targetNode + "\" in the main scene";
            }
            if (a.animationNode) {
                if (!a.targetNode) return at + "a stored animation needs a \"targetNode\"";
                // Looks in animated and not in nodes, so a node that exists but holds no animation
                // keys is refused as well.
                if (!animation.animated.count(*a.animationNode)) {
                    return at + "no animated node \"" + *a.animationNode +
                           "\" in the animation scenes";
                }
            }
            if (a.clonableNode) {
                if (!a.targetNode) return at + "a clone needs a \"targetNode\"";
                if (!animation.nodes.count(*a.clonableNode)) {
                    return at + "no node \"" + *a.clonableNode + "\" in the animation scenes";
                }
            }
            if (a.animation && !events.find(*a.animation)) {
                return at + "\"" + *a.animation + "\" is not an event";
            }
            if (!a.nativeAnimation) continue;
            const std::string& native = *a.nativeAnimation;
            if (!kBuiltIns.count(native)) return at + "unknown built-in \"" + native + "\"";
            if (native == "statusBarStyle" &&
                (!a.statusBarStyle ||
                 (*a.statusBarStyle != "dark" && *a.statusBarStyle != "light"))) {
                return at + "\"statusBarStyle\" must be \"dark\" or \"light\"";
            }
            // A missing colour becomes an empty text and fails at the first number. "0.1 0.2 0.3"
            // passes, while "0.1,0.2,0.3" stops at the comma when g is read.
            if (native == "backgroundColor") {
                std::istringstream in(a.targetColor.value_or(""));
                double r, g, b;
                if (!(in >> r >> g >> b)) return at + "\"targetColor\" needs three numbers";
            }
            // The light is looked up by its exact name, so a "^" prefix that exists() accepted
            // above is refused here.
            if (native == "lightIntensity" &&
                (!a.targetNode || !main.lights.count(*a.targetNode))) {
                return at + "\"lightIntensity\" needs a light as its \"targetNode\"";
            }
            if (native == "opacity" && (!a.targetNode || !a.targetOpacity)) {
                return at + "\"opacity\" needs a \"targetNode\" and a \"targetOpacity\"";
            }
            if (native == "removeAllAnimations" && !a.targetNode) {
                return at + "\"removeAllAnimations\" needs a \"targetNode\"";
            }
        }
    }
    // An event that chains back to itself would never end.
    std::function<bool(std::string_view, std::set<std::string>&)> loops =
        [&](std::string_view name, std::set<std::string>& path) {
            // path holds the events on the chain being followed; meeting one of them again closes
            // a loop.
            if (!path.insert(std::string(name)).second) return true;
            const auto* event = events.find(name);
            if (event && *event) {
                for (const auto& a : (*event)->actions) {
                    if (a.animation && loops(*a.animation, path)) return true;
                }
            }
            // Leaving an event takes it off the path, so two actions that both chain to the same
            // third event are not mistaken for a loop.
            path.erase(std::string(name));
            return false;
        };
    for (auto name : calc::kAnimationEventNames) {
        std::set<std::string> path;
        if (loops(name, path)) {
            return "event \"" + std::string(name) + "\" chains back to itself";
        }
    }
    return {};
}

}  // namespace assetgen::themes
