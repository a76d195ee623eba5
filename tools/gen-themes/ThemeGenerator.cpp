/*
 * Turns one theme's source texts into the files of its bundle, and writes them out with a
 * dependency list for the build. generateTheme does its work in memory: it reads and decodes the
 * texts, brings in the animation base theme if one is named, builds the scenes, loads them back
 * and compares the names found there with what the events use. One SourceReader runs through these
 * steps, collecting the paths read and holding on to the first failure. writeTheme calls
 * generateTheme first and touches the bundle after it succeeds, so a theme that fails a check
 * leaves the files on disk as they were.
 */
#include "tools/gen-themes/ThemeGenerator.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "app/display/AnimationConfig.h"
#include "app/display/ThemeColors.h"
#include "keystone/ThemeInfo.h"
#include "platform/scene/GltfLoader.h"
#include "tools/assetgen/FileOutput.h"
#include "tools/gen-themes/AnimationScenes.h"
#include "tools/gen-themes/CharacterModels.h"
#include "tools/gen-themes/StageScene.h"
#include "tools/gen-themes/ThemeCheck.h"
#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads the sources of one theme, remembering what was read and the first failure.
class SourceReader {
public:
    // Both arguments are kept as references, so they must outlive the reader. In generateTheme the
    // second one is output.inputs, which is how each read adds to the result's dependency list
    // directly.
    SourceReader(const ThemeSources& sources, std::vector<fs::path>& inputs)
        : sources_(sources), inputs_(inputs) {}

    // The path is recorded before the file is opened and may be recorded twice, since writeTheme
    // drops duplicates. Binary mode matters because three of these texts are handed on byte for
    // byte as bundle files.
    std::optional<std::string> read(const std::string& id, const std::string& file) {
        fs::path path = sources_.themes / id / file;
        inputs_.push_back(path);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fail(file, "cannot be read");
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void fail(const std::string& file, const std::string& what) {
        // Later failures are dropped, so the caller can read several files in a row, test failed()
        // once and still report the earliest problem.
        if (error_.empty()) error_ = file + ": " + what;
    }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const ThemeSources& sources_;
    std::vector<fs::path>& inputs_;
    std::string error_;
};

// The parts of a theme another theme may inherit.
struct AnimationSources {
    std::string text;  // the animation file
    // Both optionals stay empty when their file could not be read or decoded. The reader has then
    // failed, so callers test failed() before they dereference either of them.
    std::optional<ThemeRecipe> recipe;
    std::optional<calc::AnimationConfig> config;
};

// Used for the theme itself and for its base. The recipe is read even if the animation file
// failed, because the first error is kept anyway. parseRecipe takes the whole recipe, so a mistake
// in the characters or stage of a base theme also stops the themes built on it.
AnimationSources readAnimationSources(SourceReader& reader, const std::string& id) {
    AnimationSources out;
    std::string animationFile = id + "-animation.json";
    if (auto text = reader.read(id, animationFile)) {
        out.text = *text;
        auto decoded = calc::decodeAnimationConfig(*text);
        if (decoded) {
            out.config = std::move(*decoded);
        } else {
            reader.fail(animationFile, decoded.error());
        }
    }
    if (auto text = reader.read(id, "recipe.json5")) {
        auto parsed = parseRecipe(*text);
        if (parsed) {
            out.recipe = std::move(parsed).value();
        } else {
            reader.fail(id + "/recipe.json5", parsed.error());
        }
    }
    return out;
}

// The theme's own animation scenes by file name.
std::map<std::string, Bytes> animationScenes(const ThemeRecipe& recipe, std::string& error) {
    // A scene the recipe does not describe gets no entry, which is what lets the base theme's
    // scene of that name show through after the merge.
    std::map<std::string, Bytes> scenes;
    if (recipe.animations.textClips) {
        for (const char* name : kTextClipNames) {
            const auto& clips = *recipe.animations.textClips;
            if (std::none_of(clips.begin(), clips.end(),
                             [&](const ClipRecipe& c) { return c.name == name; })) {
                // The scene is still built after this. Callers look at the error before they use
                // the map, and give up if it is set.
                error = std::string("animations.text: the clip \"") + name + "\" is missing";
            }
        }
        scenes["Animation-Text.glb"] = textScene(*recipe.animations.textClips);
    }
    if (recipe.animations.effects) {
        scenes["Animation-Effects.glb"] = effectsScene(*recipe.animations.effects);
    }
    return scenes;
}

// Loads a scene the way the app does; a warning counts as a failure here.
scene::ScenePtr loadBack(const Bytes& bytes, const std::string& name, std::string& error) {
    // A null result comes with a text in error, and a scene leaves error untouched. The caller can
    // therefore use the same string for one load after another.
    scene::SceneLoadOptions options;
    auto result = scene::GltfLoader::loadBytes(bytes, options);
    if (!result) {
        error = name + " does not load: " + result.error();
        return nullptr;
    }
    if (!result->warnings.empty()) {
        error = name + " loads with a warning: " + result->warnings.front();
        return nullptr;
    }
    return result->scene;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

// Steps run from cheap to costly: the hand-written texts are decoded and checked before fonts are
// opened and models built. The first problem ends the run.
core::Result<ThemeOutput> generateTheme(const std::string& id, const ThemeSources& sources) {
    ThemeOutput output;
    SourceReader reader(sources, output.inputs);
    // Records the failure and returns it in one step. Called with two empty texts it reports what
    // the reader already holds, as fail() ignores everything after the first error; that form is
    // for use after failed() has answered true.
    auto failWith = [&](const std::string& file, const std::string& what) {
        reader.fail(file, what);
        return core::failure(reader.error());
    };

    const std::string themeFile = id + "-theme.json", colorFile = id + "-colors.json",
                      animationFile = id + "-animation.json";
    auto themeText = reader.read(id, themeFile);
    auto colorText = reader.read(id, colorFile);
    auto own = readAnimationSources(reader, id);
    // Past this point both texts, own.config and own.recipe are known to hold values, which the
    // dereferences below rely on.
    if (reader.failed()) return failWith("", "");

    auto decodedInfo = keystone::decodeThemeInfo(*themeText);
    if (!decodedInfo) return failWith(themeFile, decodedInfo.error());
    const auto& info = *decodedInfo;
    if (auto problem = checkThemeInfo(info, id); !problem.empty()) {
        return failWith(themeFile, problem);
    }
    auto colors = calc::ThemeColors::decode(*colorText);
    if (!colors.colors) return failWith(colorFile, colors.colors.error());
    if (auto problem = checkColorFile(*colorText); !problem.empty()) {
        return failWith(colorFile, problem);
    }

    // The animation base theme: its events and scenes, which the app merges with these.
    std::optional<AnimationSources> base;
    // The base's files are read through the same reader and so become inputs of this theme:
    // editing the base rebuilds the themes that borrow from it.
    if (info.animationBaseThemeId) {
        const std::string& baseId = *info.animationBaseThemeId;
        const auto& catalogue = keystone::themeCatalogue();
        if (std::find(catalogue.begin(), catalogue.end(), baseId) == catalogue.end()) {
            return failWith(themeFile,
                            "the animation base theme \"" + baseId + "\" is not in the catalogue");
        }
        auto baseInfoText = reader.read(baseId, baseId + "-theme.json");
        if (reader.failed()) return failWith("", "");
        auto baseInfo = keystone::decodeThemeInfo(*baseInfoText);
        if (!baseInfo) return failWith(baseId + "-theme.json", baseInfo.error());
        // This also catches a theme that names itself as its base, because the description read
        // back then has a base theme too.
        if (baseInfo->animationBaseThemeId) {
            // The app follows one step only, so the base's own base would be lost.
            return failWith(themeFile,
                            "the animation base theme \"" + baseId + "\" has a base theme itself");
        }
        base = readAnimationSources(reader, baseId);
        if (reader.failed()) return failWith("", "");
    }

    const ThemeRecipe& recipe = *own.recipe;
    auto characters = buildCharacters(recipe.characters, sources.fonts / recipe.characters.font);
    // The font is opened by buildCharacters and not by the reader, so it has to be listed by hand
    // or a changed font would not trigger a rebuild.
    output.inputs.push_back(sources.fonts / recipe.characters.font);
    if (!characters) return failWith(id + "/recipe.json5", characters.error());
    Bytes numbers = numbersScene(*characters, recipe.characters);
    // The limit is 1536 x 1024 = 1572864 bytes; a file of exactly that size still passes.
    if (numbers.size() > kNumbersBudget) {
        return failWith(id + "/recipe.json5",
                        "Numbers.glb takes " + std::to_string(numbers.size()) +
                            " bytes, more than " + std::to_string(kNumbersBudget) +
                            "; raise the tolerance or lower the bevel segments");
    }
    Bytes mainBytes = mainScene(recipe.stage);

    std::string error;
    auto ownScenes = animationScenes(recipe, error);
    if (!error.empty()) return failWith(id + "/recipe.json5", error);
    // As the app merges them: the base's scenes, replaced by own ones of the same name.
    std::map<std::string, Bytes> merged;
    // Replacement is by whole file and not by clip. If the base has both animation scenes and this
    // theme has its own Animation-Effects.glb, the merged set is the base's Animation-Text.glb and
    // this theme's effects.
    if (base) {
        merged = animationScenes(*base->recipe, error);
        if (!error.empty()) return failWith(*info.animationBaseThemeId + "/recipe.json5", error);
    }
    for (const auto& [name, bytes] : ownScenes)
        merged[name] = bytes;

    const std::string folder = id + ".scnassets/";
    SceneNames mainNames, animationNames;
    // The map holds pointers to spare a copy of both scenes, so numbers and mainBytes must stay in
    // place until the loop ends; they are moved into the output further down. Numbers.glb is
    // loaded just to prove that it loads, while the names in Main.glb are kept for the event
    // check.
    for (const auto& [name, bytes] :
         std::map<std::string, const Bytes*>{{"Numbers.glb", &numbers}, {"Main.glb", &mainBytes}}) {
        auto loaded = loadBack(*bytes, folder + name, error);
        if (!loaded) return failWith(folder + name, error);
        if (name == "Main.glb") mainNames.add(*loaded);
    }
    for (const auto& [name, bytes] : merged) {
        auto loaded = loadBack(bytes, name, error);
        if (!loaded) return failWith(folder + name, error);
        animationNames.add(*loaded);
    }
    // Looks at the loaded scenes and not at the recipe, and in the animated set: a node of the
    // right name without a stored animation does not count.
    for (const char* clip : kTextClipNames) {
        if (!animationNames.animated.count(clip)) {
            return failWith(
                id + "/recipe.json5",
                std::string("no animation scene of the theme or its base has \"") + clip + "\"");
        }
    }
    // This has to wait until the scenes are loaded, because an event can name things from the main
    // scene and from the merged animation scenes.
    auto events = mergeEvents(own.config->animations, base ? &base->config->animations : nullptr);
    if (auto problem = checkEvents(events, mainNames, animationNames); !problem.empty()) {
        return failWith(animationFile, problem);
    }

    output.files.push_back({themeFile, bytesOf(*themeText)});
    output.files.push_back({colorFile, bytesOf(*colorText)});
    output.files.push_back({animationFile, bytesOf(own.text)});
    output.files.push_back({folder + "Numbers.glb", std::move(numbers)});
    output.files.push_back({folder + "Main.glb", std::move(mainBytes)});
    // Scenes taken from the base are left out, as the app fetches them from the base theme and
    // merges them itself. Moving the bytes is fine here because merged holds its own copies.
    for (auto& [name, bytes] : ownScenes)
        output.files.push_back({folder + name, std::move(bytes)});
    return output;
}

core::Result<void> writeTheme(const std::string& id, const ThemeSources& sources,
                              const fs::path& bundle, const fs::path& depfile,
                              const std::string& depTarget) {
    auto output = generateTheme(id, sources);
    if (!output) return core::failure(id + ": " + output.error());
    // Stops at the first file that cannot be written; files written before it stay in the bundle.
    for (const auto& file : output->files) {
        if (!assetgen::writeFile(bundle / file.path, file.bytes)) {
            return core::failure("cannot write " + (bundle / file.path).string());
        }
    }
    // Animation scenes the recipe no longer makes would still be loaded by the app.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(bundle / (id + ".scnassets"), ec)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the very start only, so this tests for a prefix.
        // Other files in the folder, such as Main.glb, are left alone whatever the recipe says.
        bool isAnimation = name.rfind("Animation-", 0) == 0;
        bool isCurrent = std::any_of(
            output->files.begin(), output->files.end(),
            [&](const auto& f) { return f.path.filename() == entry.path().filename(); });
        if (isAnimation && !isCurrent) fs::remove_all(entry.path(), ec);
    }
    // Written last, so that a dependency list is produced after the bundle files are in place. An
    // empty path means the caller wants none.
    if (!depfile.empty()) {
        std::string text = depTarget + ":";
        std::vector<fs::path> inputs = output->inputs;
        // unique removes equal neighbours only, hence the sort before it. The sort also keeps the
        // text the same however the reading order changes.
        std::sort(inputs.begin(), inputs.end());
        inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
        for (const auto& input : inputs) {
            // Absolute paths keep the list valid when the build tool runs from another folder.
            std::string path = fs::absolute(input).lexically_normal().string();
            std::string escaped;
            for (char c : path) {
                if (c == ' ') escaped += '\\';
                escaped += c;
            }
            // Each input goes on a line of its own; the backslash before the line break continues
            // the rule.
            text += " \\\n  " + escaped;
        }
        text += "\n";
        if (!assetgen::writeFile(depfile, Bytes(text.begin(), text.end()))) {
            return core::failure("cannot write " + depfile.string());
        }
    }
    return {};
}

}  // namespace assetgen::themes
