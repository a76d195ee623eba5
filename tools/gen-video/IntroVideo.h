#pragma once

// The first-run intro video as a whole: its pictures (IntroFrames), its sound track
// (IntroSoundtrack) and their encoding (VideoEncoder) into the bundle's "FirstLaunchIntro.mp4".

#include <filesystem>
#include <string>

#include "tools/gen-video/IntroFrames.h"

namespace assetgen::video {

inline constexpr const char* kIntroFileName = "FirstLaunchIntro.mp4";

// Writes folder/FirstLaunchIntro.mp4; false with *error saying why.
bool writeIntroVideo(const std::filesystem::path& folder, const std::filesystem::path& fontFile,
                     const std::filesystem::path& ffmpeg, const IntroSettings& settings,
                     std::string* error = nullptr);

}  // namespace assetgen::video
