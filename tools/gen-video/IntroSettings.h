#pragma once

// Size, frame rate and length of the intro video.

namespace assetgen::video {

struct IntroSettings {
    int width = 390;
    int height = 844;
    int framesPerSecond = 30;
    double seconds = 8;

    int frameCount() const { return static_cast<int>(seconds * framesPerSecond + 0.5); }
};

}  // namespace assetgen::video
