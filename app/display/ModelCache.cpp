/*
 * Turns characters into model names and hands out copies of template nodes held in one
 * process-wide map. Preloading finds the templates in the theme's number scene and stores them by
 * name; a later request builds the same name, clones the template and labels the clone for its
 * group. Preloading has to come first, because a request searches only the map and falls back to
 * an empty node.
 */
#include "app/display/ModelCache.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/AppLog.h"
#include "app/display/MonsterShader.h"
#include "platform/ui/SceneView.h"

namespace calc {
namespace {

struct NamedCharacter {
    std::string_view character;
    std::string_view name;
};

// The comma and the narrow no-break space share the name "comma", so both lead to the same
// template.
constexpr std::array<NamedCharacter, 20> kCharacterNames = {{
    {"0", "0"},      {"1", "1"},        {"2", "2"},
    {"3", "3"},      {"4", "4"},        {"5", "5"},
    {"6", "6"},      {"7", "7"},        {"8", "8"},
    {"9", "9"},      {"e", "e"},        {"+", "plus"},
    {"-", "minus"},  {"x", "multiply"}, {"/", "slash"},
    {".", "period"}, {",", "comma"},    {kNarrowNoBreakSpace, "comma"},
    {"=", "equals"}, {"%", "percent"},
}};

// Besides "0", which has both models, only the highlight models are loaded ("e" is not).
constexpr std::array<std::string_view, 17> kPreloadedCharacters = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "x", "/", ".", ",", "=", "%"};

void cacheModel(const Theme& theme, std::string_view character, bool useDefault) {
    std::string name = modelName(character, useDefault);
    scene::NodePtr model = theme.numberScene()->rootNode()->childNode(name);
    // A model the theme lacks is logged and skipped, so an entry stored earlier under that name
    // stays in the map.
    if (!model) {
        if (useDefault) {
            applog::general().error("Missing default model %{public}@", character);
        } else {
            applog::general().error("Missing highlight model %{public}@", character);
        }
        return;
    }
    // The shader goes on before the template is stored, so the view later prepares it with the
    // modifier already in place.
    if (usesMonsterShader(theme)) applyMonsterShader(*model);
    ModelCache::shared().store(std::move(name), std::move(model));
}

// Copies of the zero and the comma that stay behind the stage.
void addExtraCopies(const ui::SceneView& view, std::string_view character) {
    const scene::ScenePtr& shown = view.scene();
    if (!shown) return;
    // This looks only in the cache, so the character's "-state1" model must have been stored
    // before the call.
    scene::NodePtr model = ModelCache::shared().find(modelName(character, false));
    if (!model) {
        applog::general().error("No %{public}@ model to place behind the stage", character);
        return;
    }
    // The four copies stand at x = 0, 0.1, 0.2 and 0.3, all at z = -3.5.
    for (int i = 0; i < ModelCache::kExtraCopies; ++i) {
        scene::NodePtr copy = model->clone();
        copy->setHidden(false);
        copy->setPosition({static_cast<float>(i) * ModelCache::kExtraCopySpacing, 0.0f,
                           ModelCache::kExtraCopyDepth});
        shown->rootNode()->addChildNode(copy);
    }
}

}  // namespace

// The whole string has to match an entry, so "12" finds nothing and gives the empty name, as an
// empty string does.
std::string characterName(std::string_view character) {
    if (!character.empty()) {
        for (const NamedCharacter& entry : kCharacterNames) {
            if (entry.character == character) return std::string(entry.name);
        }
    }
    applog::general().error("Invalid operator in model");
    return {};
}

std::string modelName(std::string_view character, bool useDefault) {
    std::string name = characterName(character);
    // Stopping here keeps an unknown character from producing the name "text--state1".
    if (name.empty()) return {};
    return "text-" + name + (useDefault ? "-state0" : "-state1");
}

// The list starts with "text-0-state0" and adds the "-state1" name of each table entry. The 20
// entries give 19 different names because "comma" occurs twice, so the result has 20 names.
std::vector<std::string> themeModelNames() {
    std::vector<std::string> names = {modelName("0", true)};
    for (const NamedCharacter& entry : kCharacterNames) {
        std::string name = modelName(entry.character, false);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

ModelCache& ModelCache::shared() {
    static ModelCache cache;
    return cache;
}

// The map's transparent comparator lets the view be looked up without building a string.
scene::NodePtr ModelCache::find(std::string_view modelName) const {
    auto it = models_.find(modelName);
    return it == models_.end() ? nullptr : it->second;
}

void ModelCache::store(std::string modelName, scene::NodePtr node) {
    models_[std::move(modelName)] = std::move(node);
}

// The list covers the whole map, including models that were stored for themes loaded earlier.
std::vector<scene::NodePtr> ModelCache::templates() const {
    std::vector<scene::NodePtr> nodes;
    nodes.reserve(models_.size());
    for (const auto& [name, node] : models_)
        nodes.push_back(node);
    return nodes;
}

// The copy's name extends the model name, whichever state that has: "5" without the default look
// in group 2 becomes "text-5-state1-state0-0-2".
scene::NodePtr ModelCache::copyModel(std::string_view character, bool useDefault,
                                     const Theme& theme, int groupId) const {
    std::string name = modelName(character, useDefault);
    scene::NodePtr unit;
    if (scene::NodePtr model = find(name)) {
        // This changes the cached template itself, so the clone is taken from a visible node.
        model->setHidden(false);
        unit = model->clone();
        if (usesMonsterShader(theme)) applyMonsterShader(*unit);
        // The gap keeps the comma's bounding box but has no geometry, so it takes up width and
        // draws nothing. The box must be read before `unit` is replaced.
        if (character == kNarrowNoBreakSpace) {
            scene::NodePtr gap = scene::Node::make();
            gap->setBoundingBox(unit->boundingBox());
            unit = std::move(gap);
        }
    } else {
        applog::general().error("Could not find text-%{public}@-default node", character);
        unit = scene::Node::make();
    }
    unit->setPosition({0.0f, 0.0f, 0.0f});
    unit->setName(name + "-state0-0-" + std::to_string(groupId));
    return unit;
}

// The order matters: the extra copies are cloned from cached templates, and the view is given the
// list of templates as it stands after caching.
void ModelCache::preloadModels(const ui::SceneView& view, const Theme& theme,
                               std::function<void()> completion) {
    cacheModel(theme, "0", false);
    cacheModel(theme, "0", true);
    for (std::string_view character : kPreloadedCharacters)
        cacheModel(theme, character, false);

    addExtraCopies(view, "0");
    addExtraCopies(view, ",");

    // The result flag is ignored, so `completion` runs whether or not preparing succeeded; it may
    // also be empty.
    view.prepare(shared().templates(), [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
}

}  // namespace calc
