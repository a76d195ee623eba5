#pragma once

// Draws the pictures of the first-run intro video: digits and operators flying in from the
// edges and spinning over a dark gradient, gathering in the middle and fading out to black at
// the end. Every frame is a pure function of its index and the settings, so the same program
// draws the same pixels every time. Encoding the frames is left to VideoEncoder.

#include <cstdint>
#include <vector>

#include "tools/gen-pictures/Font.h"

namespace assetgen::video {

struct IntroSettings {
    int width = 390;
    int height = 844;
    int framesPerSecond = 30;
    double seconds = 5;

    int frameCount() const { return static_cast<int>(seconds * framesPerSecond + 0.5); }
};

class IntroFrames {
public:
    // Glyph pictures of the digits come from font; operators are drawn as shapes.
    IntroFrames(const pictures::Font& font, IntroSettings settings);

    const IntroSettings& settings() const { return settings_; }
    // RGB, 3 bytes a pixel, rows top to bottom.
    std::vector<std::uint8_t> draw(int frameIndex) const;
    // Seconds at which the characters start to fly in, in order.
    std::vector<double> launchTimes() const;

    // A glyph's coverage picture, square.
    struct Sprite {
        int size = 0;
        std::vector<float> coverage;
    };
    // One flying character.
    struct Flyer {
        int sprite = 0;
        double startTime = 0;
        double startX = 0, startY = 0;
        double endX = 0, endY = 0;
        double turns = 0;
        double scale = 1;
        float r = 1, g = 1, b = 1;
    };

private:
    void drawSprite(std::vector<float>& rgb, const Sprite& sprite, double centerX, double centerY,
                    double angle, double scale, const float color[3], double alpha) const;

    IntroSettings settings_;
    std::vector<Sprite> sprites_;
    std::vector<Flyer> flyers_;
};

}  // namespace assetgen::video
