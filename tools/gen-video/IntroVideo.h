#pragma once

// The first-run intro video as a whole: its pictures, rendered from a theme of a built bundle
// (IntroFrames), its sound track (IntroSoundtrack) and their encoding (VideoEncoder) into the
// bundle's "FirstLaunchIntro.mp4".

#include <filesystem>
#include <string>

#include "tools/gen-video/IntroSettings.h"

namespace assetgen::video {

inline constexpr const char* kIntroFileName = "FirstLaunchIntro.mp4";

struct IntroSources {
    // The bundle folder the theme is loaded from.
    std::filesystem::path bundle;
    std::string themeId;
    std::filesystem::path ffmpeg;
};

// Writes folder/FirstLaunchIntro.mp4; false with *error saying why.
bool writeIntroVideo(const std::filesystem::path& folder, const IntroSources& sources,
                     const IntroSettings& settings, std::string* error = nullptr);

}  // namespace assetgen::video
