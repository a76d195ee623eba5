// theme: loads a theme from the bundle the way the app does and summarises what it got.

#include <charconv>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/display/Themes.h"
#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {
namespace {

using Json = nlohmann::ordered_json;

// Every node below the scene's root.
std::size_t nodeCount(const scene::Scene& scene) {
    return scene.rootNode()->childNodes([](const scene::Node&) { return true; }).size();
}

// Colour components are floats: print each as the shortest text that reads back to that float.
double shortest(float value) {
    // std::to_chars picks the float overload here, so the text is the shortest that identifies the
    // float. Widening directly would print 0.1f as 0.10000000149011612; going through the text
    // "0.1" gives the double that prints as 0.1.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double out = 0;
    std::from_chars(text, end, out);
    return out;
}

Json summary(const Theme& theme) {
    Json out;
    // With exceptions turned off, text that does not parse becomes a discarded value instead of a
    // throw.
    out["info"] = Json::parse(keystone::encodeThemeInfo(theme.info()), nullptr, false);

    Json animationNodes = Json::object();
    // Scenes and paths are parallel lists: index i must mean the same scene in both.
    for (std::size_t i = 0; i < theme.animationScenes().size(); ++i)
        animationNodes[theme.animationScenePaths()[i]] = nodeCount(*theme.animationScenes()[i]);
    out["nodes"] = {{"main", nodeCount(*theme.mainScene())},
                    {"numbers", nodeCount(*theme.numberScene())},
                    {"animation", std::move(animationNodes)}};
    out["animationScenes"] = theme.animationScenePaths();

    Json events = Json::object();
    for (std::string_view name : kAnimationEventNames) {
        // The result of find is dereferenced unchecked, so each name in kAnimationEventNames must
        // be one that find knows. An absent event and one with an empty action list both report 0
        // actions; only "present" tells them apart.
        const auto& event = *theme.animationConfig().animations.find(name);
        events[std::string(name)] = {{"present", event.has_value()},
                                     {"actions", event ? event->actions.size() : std::size_t{0}}};
    }
    out["events"] = std::move(events);

    Json colors = Json::object();
    for (std::string_view element : ThemeColors::kElementNames) {
        // Only the light variant is reported, so a change to another variant does not show in the
        // summary.
        core::Color c = theme.colors().color(element).light;
        colors[std::string(element)] = {shortest(c.r), shortest(c.g), shortest(c.b), shortest(c.a)};
    }
    out["colors"] = std::move(colors);
    return out;
}

int themeCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "theme takes exactly one ID");
    ThemeLoadResult result = Themes().loadTheme(args[0], ThemeParts::all());
    if (!result.theme) {
        err << "error: " << result.theme.error() << "\n";
        return 1;
    }
    out << summary(**result.theme).dump() << "\n";
    return 0;
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets other source files link
// to this one.
extern const CliCommand kThemeCommand{
    "theme",
    "  theme ID                        load a theme from the bundle with all its parts; print a\n"
    "                                  JSON summary (info, nodes per scene, animation scenes,\n"
    "                                  events, element colours) or the loader's error\n",
    themeCommand};

}  // namespace calc::cli
