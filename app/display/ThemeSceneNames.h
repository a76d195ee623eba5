#pragma once

// The names the program looks up in a theme's scenes, in one place: the nodes of the main
// scene (the containers rows hang below, the stage, the camera's holder, the node sounds play
// through) and the stored animations characters and rows play. The character models' names
// belong to ModelCache; what happens when a name is missing is each user's decision.

#include <array>
#include <string_view>

#include "app/display/StoredAnimation.h"

namespace calc {

struct ThemeSceneNames {
    static constexpr std::string_view kNumberContainer = "numberContainer";
    static constexpr std::string_view kRotatingContent = "rotatingContent";
    static constexpr std::string_view kPlane = "plane";
    static constexpr std::string_view kCameraContainer = "cameraContainer";
    static constexpr std::string_view kAudioNode = "audioNode";
    static constexpr std::array<std::string_view, 5> kMainSceneNodes = {
        kNumberContainer, kRotatingContent, kPlane, kCameraContainer, kAudioNode};

    // Stored in the animation scenes.
    static constexpr std::array<std::string_view, 3> kStoredAnimations = {kTextInOut, kTextOutIn,
                                                                          kTextPop};
};

}  // namespace calc
