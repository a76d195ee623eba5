#pragma once

// A loaded theme: its description, its scenes, its merged animation events and its colours.
// Made whole by the Themes loader and never changed afterwards; everyone who shows the theme
// (primary view, characters, animation player, readout, keypad, sounds) shares one. The scenes
// themselves are live: players and views animate their nodes, but the theme keeps holding the
// same scenes.

#include <memory>
#include <string>
#include <vector>

#include "app/display/AnimationConfig.h"
#include "app/display/ThemeColors.h"
#include "keystone/ThemeInfo.h"
#include "platform/scene/Scene.h"

namespace calc {

// Which parts of a theme to load; the app always asks for all of them.
struct ThemeParts {
    bool mainScene = true;
    bool numberScene = true;
    bool animations = true;

    static constexpr ThemeParts all() { return {}; }
    static constexpr ThemeParts none() { return {false, false, false}; }
};

// An animation scene and its path relative to the scene folder ("Animation-Pop.glb").
struct AnimationScene {
    std::string path;
    scene::ScenePtr scene;
};

class Theme {
public:
    // Scenes that were not requested are given as new empty scenes.
    Theme(keystone::ThemeInfo info, scene::ScenePtr mainScene, scene::ScenePtr numberScene,
          std::vector<AnimationScene> animationScenes, AnimationConfig animationConfig,
          ThemeColors colors);

    const keystone::ThemeInfo& info() const { return info_; }
    const scene::ScenePtr& mainScene() const { return mainScene_; }
    const scene::ScenePtr& numberScene() const { return numberScene_; }
    // The theme's and its animation base theme's animation scenes, ordered by path; empty when
    // animations were not loaded.
    const std::vector<scene::ScenePtr>& animationScenes() const { return animationScenes_; }
    // The same scenes' paths, in the same order.
    const std::vector<std::string>& animationScenePaths() const { return animationScenePaths_; }
    const AnimationConfig& animationConfig() const { return animationConfig_; }
    const ThemeColors& colors() const { return colors_; }

private:
    keystone::ThemeInfo info_;
    scene::ScenePtr mainScene_;
    scene::ScenePtr numberScene_;
    std::vector<scene::ScenePtr> animationScenes_;
    std::vector<std::string> animationScenePaths_;
    AnimationConfig animationConfig_;
    ThemeColors colors_;
};

using ThemePtr = std::shared_ptr<const Theme>;

}  // namespace calc
