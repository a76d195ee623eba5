#pragma once

// Checks of a theme's hand-written files beyond what the app's decoders check, so that a slip
// fails the build with a message instead of showing up on screen: the description's id,
// edition and pair corrections, colour texts that name colours nobody has, and animation
// events whose nodes, lights, effects or chained events do not exist in the theme's scenes.
// Each check answers an empty text when all is well, else what is wrong.

#include <set>
#include <string>
#include <string_view>

#include "app/display/AnimationConfig.h"
#include "keystone/ThemeInfo.h"
#include "platform/scene/Scene.h"

namespace assetgen::themes {

std::string checkThemeInfo(const keystone::ThemeInfo& info, std::string_view expectedId);

// The file must already decode as ThemeColors: then every element the app asks for must have
// a "light" colour, and every colour name used must be in the palette or the design system.
std::string checkColorFile(std::string_view bytes);

// What the checks need to know of a loaded scene.
struct SceneNames {
    std::set<std::string> nodes;
    std::set<std::string> animated;  // nodes with at least one stored animation
    std::set<std::string> lights;    // nodes with a light
    void add(const scene::Scene& scene);
};

// The events a theme plays: its own where it has them, else its base theme's.
calc::AnimationEvents mergeEvents(const calc::AnimationEvents& own,
                                  const calc::AnimationEvents* base);

// All six events must be present and every action must find what it names.
std::string checkEvents(const calc::AnimationEvents& events, const SceneNames& main,
                        const SceneNames& animation);

}  // namespace assetgen::themes
