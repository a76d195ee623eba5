/*
 * Moves the loader's parts into one object and splits each animation scene entry into two parallel
 * lists.
 */
#include "app/display/Theme.h"

namespace calc {

// A null scene becomes a new empty one, so a skipped part still yields a scene.
Theme::Theme(keystone::ThemeInfo info, scene::ScenePtr mainScene, scene::ScenePtr numberScene,
             std::vector<AnimationScene> animationScenes, AnimationConfig animationConfig,
             ThemeColors colors)
    : info_(std::move(info)),
      mainScene_(mainScene ? std::move(mainScene) : scene::Scene::make()),
      numberScene_(numberScene ? std::move(numberScene) : scene::Scene::make()),
      animationConfig_(std::move(animationConfig)),
      colors_(std::move(colors)) {
    animationScenes_.reserve(animationScenes.size());
    animationScenePaths_.reserve(animationScenes.size());
    for (auto& entry : animationScenes) {
        animationScenePaths_.push_back(std::move(entry.path));
        animationScenes_.push_back(std::move(entry.scene));
    }
}

}  // namespace calc
