#pragma once

// The process-wide cache of character models: template nodes taken from a theme's number scene
// by model name ("text-5-state1"), filled when a theme is prepared and copied whenever a row
// shows a character. Loading another theme adds to the same map and replaces entries of the
// same name. The cache also names the models; laying characters out is Char3DSequence's job.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/Theme.h"
#include "platform/scene/Node.h"

namespace ui {
class SceneView;
}

namespace calc {

// The narrow no-break space some locales group digits with; shown as a gap as wide as a comma.
inline constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// The model name part of a character ("5", "plus", "comma", ...); the empty name, logged, for
// a character that has no model.
std::string characterName(std::string_view character);
// "text-" + name + "-state0" (the default model) or "-state1"; empty when the character has no
// name.
std::string modelName(std::string_view character, bool useDefault);
// The models a theme's number scene provides: the "-state1" model of every named character and
// the "-state0" model of "0", the only character a row shows in its default look.
std::vector<std::string> themeModelNames();

class ModelCache {
public:
    // The extra copies left in the shown scene, and where.
    static constexpr int kExtraCopies = 4;
    static constexpr float kExtraCopySpacing = 0.1f;
    static constexpr float kExtraCopyDepth = -3.5f;

    static ModelCache& shared();

    scene::NodePtr find(std::string_view modelName) const;
    void store(std::string modelName, scene::NodePtr node);
    std::vector<scene::NodePtr> templates() const;
    std::size_t size() const { return models_.size(); }
    // Forgets every model (tests).
    void clear() { models_.clear(); }

    // The unit node of a character: a copy of its cached model (with the monster shader for
    // that theme) named after the model and the group, or an empty node when the model is
    // missing (logged). The narrow no-break space gets an empty node as wide as the model.
    scene::NodePtr copyModel(std::string_view character, bool useDefault, const Theme& theme,
                             int groupId) const;

    // Fills the cache from the theme's number scene, leaves a few copies of the zero and the
    // comma in the view's scene, and has the view prepare the cached models for drawing;
    // `completion` runs on the run loop when that is done.
    static void preloadModels(const ui::SceneView& view, const Theme& theme,
                              std::function<void()> completion);

private:
    std::map<std::string, scene::NodePtr, std::less<>> models_;
};

}  // namespace calc
