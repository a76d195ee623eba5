/*
 * Builds a Theme from files in the main bundle. loadTheme opens the requested scenes, decodes the
 * description, gathers the animation files and reads the colours. A scene, folder, description or
 * colour file that fails ends the load with its reason as a value, whereas a broken animation file
 * is logged and passed over. createThemeFromBundle wraps loadTheme and turns packaging faults into
 * a program stop. The description steers the animation step: when it names a base theme, that
 * theme's files are read first, so the theme's own can replace them. sceneFolders and
 * loadAllThemeInfos need the descriptions alone and open no scenes.
 */
#include "app/display/Themes.h"

#include <filesystem>
#include <map>

#include "app/AppLog.h"
#include "app/display/ThemeBundleLayout.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

namespace calc {
namespace {

using Layout = ThemeBundleLayout;
using ScenesByPath = std::map<std::string, scene::ScenePtr, std::less<>>;

// Scene files are opened with their animations attached but not playing: nothing moves until
// the animation player starts it.
constexpr scene::SceneLoadOptions kSceneOptions{.playsAnimations = false};

// A file that cannot be read and one that cannot be decoded both come back as a failure with its
// text. Nothing is logged for either here, so each caller decides whether to report it.
core::Result<keystone::ThemeInfo> readThemeInfo(const core::Bundle& bundle,
                                                std::string_view themeId) {
    std::string name = Layout::descriptionName(themeId);
    auto text = bundle.text(name, Layout::kJsonExtension);
    if (!text) return core::failure("the file " + name + ".json cannot be read");
    auto decoded = keystone::decodeThemeInfo(*text);
    // The theme is known by the id it was asked for: that is the id stored and loaded again.
    if (decoded && decoded->id != themeId) {
        // A differing id is logged and overwritten but does not fail the load: asked for "a" with
        // a file that says "b", the caller gets a description whose id is "a".
        applog::theme().error("%{public}s.json names the id %{public}s; using %{public}s", name,
                              decoded->id, std::string(themeId));
        decoded->id = std::string(themeId);
    }
    return decoded;
}

// Opens a requested scene of the theme's folder; none when the file is missing or broken.
scene::ScenePtr openScene(const core::Bundle& bundle, const std::string& folderName,
                          std::string_view file) {
    // The file name already carries its extension, so the extension argument stays empty.
    auto path = bundle.path(file, {}, folderName);
    if (!path) return nullptr;
    // The scene is opened by its folder and its bare file name, taken apart from the path the
    // bundle found.
    return scene::Scene::open(path->parent_path(), path->filename().string(), kSceneOptions);
}

// Adds the animation scenes of one theme's folder to `scenes` (a path already there is
// replaced) and answers its decoded animation file, or none when that cannot be decoded.
std::optional<AnimationConfig> loadAnimationFiles(const core::Bundle& bundle,
                                                  std::string_view themeId, ScenesByPath& scenes) {
    // Failures here do not stop the load: a scene that does not open is logged and skipped, and a
    // missing folder adds no scenes while the animation file is still read.
    const auto& log = applog::theme();
    std::string folderName = Layout::sceneFolderName(themeId);
    if (auto folder = bundle.path(folderName, {})) {
        for (const auto& file : bundle.files(folderName)) {
            // The path relative to the theme's folder is both the filter's input and the map key.
            // Two themes that hold a scene at the same relative path therefore share one entry,
            // and the one loaded later stays.
            std::string relative = file.lexically_relative(*folder).generic_string();
            if (!Layout::isAnimationScenePath(relative)) continue;
            if (auto loaded = scene::Scene::open(*folder, relative, kSceneOptions)) {
                log.info("Found animation file: %{public}s", relative);
                scenes.insert_or_assign(relative, std::move(loaded));
            } else {
                log.error("Failed to load animation file: %{public}s", relative);
            }
        }
    }

    std::string name = Layout::animationName(themeId);
    auto text = bundle.text(name, Layout::kJsonExtension);
    // An unreadable file becomes the same kind of failure as an undecodable one, so a single
    // branch below logs both and answers none.
    auto decoded = text ? decodeAnimationConfig(*text)
                        : core::failure("the file " + name + ".json cannot be read");
    if (!decoded) {
        log.error("JSON decode failed for Animation.json: %{public}s", decoded.error());
        return std::nullopt;
    }
    return std::move(*decoded);
}

// Each event from the theme's own file where it has it, else from its base theme; all from the
// base when the theme's own file could not be decoded.
AnimationEvents mergeEvents(const std::optional<AnimationConfig>& own,
                            const std::optional<AnimationConfig>& base) {
    // Without a base theme, or with one whose file did not decode, the fallback is an empty set of
    // events. Events missing from the theme's own file then stay unset.
    AnimationEvents baseEvents = base ? base->animations : AnimationEvents{};
    if (!own) return baseEvents;
    AnimationEvents merged = own->animations;
    for (std::string_view name : kAnimationEventNames) {
        // Both lookups are dereferenced without a check, so every name in kAnimationEventNames has
        // to be one that AnimationEvents can find. An event is taken over whole: the fields of an
        // own event are not mixed with those of the base.
        auto* event = merged.find(name);
        if (!event->has_value()) *event = *baseEvents.find(name);
    }
    return merged;
}

// Shapes a failure without a colour error; the one for a refused colour file is filled in by
// loadTheme afterwards.
ThemeLoadResult notLoaded(std::string error, bool isPackagingFault = false) {
    return {core::failure(std::move(error)), isPackagingFault, std::nullopt};
}

}  // namespace

// Only the parts asked for are opened, but the scene folder, the description and the colour file
// are required whatever the parts. The loaded pieces are held in locals until the end, so a
// failure on the way returns no half-made theme.
ThemeLoadResult Themes::loadTheme(std::string_view themeId, ThemeParts parts) const {
    const auto& log = applog::theme();
    auto bundle = core::Bundle::main();
    std::string folderName = Layout::sceneFolderName(themeId);

    scene::ScenePtr mainScene;
    scene::ScenePtr numberScene;
    std::optional<keystone::ThemeInfo> info;
    ScenesByPath animationScenes;
    AnimationEvents events;
    {
        // The interval lasts until the end of this block, early returns included; reading the
        // colours falls outside it.
        core::ScopedInterval interval(log, "createThemeFromBundle", "themeId: %{public}s", themeId);
        if (parts.mainScene) {
            mainScene = openScene(*bundle, folderName, Layout::kMainScene);
            if (!mainScene) {
                log.error("%{public}s missing Main.scn", folderName);
                return notLoaded(folderName + " missing Main.scn");
            }
        }
        if (parts.numberScene) {
            numberScene = openScene(*bundle, folderName, Layout::kNumbersScene);
            if (!numberScene) {
                log.error("%{public}s missing Numbers.scn", folderName);
                return notLoaded(folderName + " missing Numbers.scn");
            }
        }
        if (!bundle->path(folderName, {})) {
            return notLoaded("Missing theme folder " + folderName, true);
        }

        auto decoded = readThemeInfo(*bundle, themeId);
        if (!decoded) {
            log.error("Failed to decode Theme.json: %{public}s", decoded.error());
            return notLoaded("Failed to decode Theme.json: " + decoded.error());
        }
        // The description has to be decoded before the animation step, which reads the base
        // theme's id from it.
        info = std::move(*decoded);

        if (parts.animations) {
            std::optional<AnimationConfig> base;
            if (info->animationBaseThemeId) {
                // Base first, own second: both calls fill the same map, and the later insert
                // replaces. If both folders hold the same relative path, the theme's own scene is
                // the one kept, while scenes found only in the base remain.
                base = loadAnimationFiles(*bundle, *info->animationBaseThemeId, animationScenes);
            }
            auto own = loadAnimationFiles(*bundle, themeId, animationScenes);
            events = mergeEvents(own, base);
        }
    }

    // The description was found next to it, so the colour file's name stays inside the bundle.
    std::string colorsFile =
        Layout::colorsName(themeId) + "." + std::string(Layout::kJsonExtension);
    ThemeColorsResult colors = ThemeColors::read(bundle->resourcePath() / colorsFile);
    if (!colors.colors) {
        // The refusal travels twice: as the general error with the packaging flag, and as
        // colorsError, which also carries the cause to be logged before a stop.
        ThemeLoadResult result = notLoaded(colors.colors.error(), true);
        result.colorsError = colors.error();
        return result;
    }

    // The map is sorted by path, so the scenes reach the theme in path order, whatever order the
    // bundle listed the files in. Each path is copied because map keys are const; the scene itself
    // is moved.
    std::vector<AnimationScene> scenes;
    scenes.reserve(animationScenes.size());
    for (auto& [path, loaded] : animationScenes)
        scenes.push_back({path, std::move(loaded)});
    ThemePtr theme = std::make_shared<const Theme>(
        std::move(*info), std::move(mainScene), std::move(numberScene), std::move(scenes),
        AnimationConfig{std::move(events)}, std::move(*colors.colors));
    return {std::move(theme), false, std::nullopt};
}

// colorsError has to be looked at first: a refused colour file is flagged as a packaging fault
// too, and core::fatal would stop the program without logging the cause. A failure that is neither
// gives a null theme.
ThemePtr Themes::createThemeFromBundle(std::string_view themeId, ThemeParts parts) const {
    ThemeLoadResult result = loadTheme(themeId, parts);
    if (result.colorsError) ThemeColors::stop(*result.colorsError);
    if (result.isPackagingFault) core::fatal(result.theme.error());
    return result.theme ? *result.theme : nullptr;
}

// The theme's own folder comes first and is listed even when the description cannot be read. Such
// a failure is not logged here and merely leaves out the base folder.
std::vector<std::string> Themes::sceneFolders(std::string_view themeId) const {
    std::vector<std::string> folders{Layout::sceneFolderName(themeId)};
    auto decoded = readThemeInfo(*core::Bundle::main(), themeId);
    if (decoded && decoded->animationBaseThemeId)
        folders.push_back(Layout::sceneFolderName(*decoded->animationBaseThemeId));
    return folders;
}

std::vector<keystone::ThemeInfo> Themes::loadAllThemeInfos() const {
    auto bundle = core::Bundle::main();
    std::vector<keystone::ThemeInfo> infos;
    // A description that fails is skipped, so the result can be shorter than the catalogue and its
    // indexes need not match the catalogue's.
    for (const std::string& id : keystone::themeCatalogue()) {
        auto decoded = readThemeInfo(*bundle, id);
        if (!decoded) {
            applog::theme().error("Failed to decode Theme.json: %{public}s", decoded.error());
            continue;
        }
        infos.push_back(std::move(*decoded));
    }
    return infos;
}

}  // namespace calc
