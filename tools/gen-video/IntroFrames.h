#pragma once

// Draws the pictures of the first-run intro video with the app's renderer: a theme's stage
// (its main scene, lights and background) with a row of its characters that arrive, turn and
// settle while the camera glides in (IntroMotion), rendered offscreen frame by frame. Every
// frame is a function of its index, the theme and the settings alone, so the same inputs draw
// the same pixels. Encoding the frames is left to VideoEncoder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/display/Theme.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "tools/gen-video/IntroMotion.h"
#include "tools/gen-video/IntroSettings.h"
#include "tools/themestage/CharacterRow.h"

namespace assetgen::video {

class IntroFrames {
public:
    // The characters that arrive.
    static constexpr const char* kText = "1,234.5";

    // None, with *error saying why, when the theme lacks a model of the text or no offscreen
    // context can be made. The theme's main scene is used for drawing: do not show it elsewhere
    // meanwhile.
    static std::unique_ptr<IntroFrames> make(calc::ThemePtr theme, IntroSettings settings,
                                             std::string* error = nullptr);
    ~IntroFrames();
    IntroFrames(const IntroFrames&) = delete;
    IntroFrames& operator=(const IntroFrames&) = delete;

    const IntroSettings& settings() const { return settings_; }
    const IntroMotion& motion() const { return motion_; }
    // RGB, 3 bytes a pixel, rows top to bottom; empty when drawing failed.
    std::vector<std::uint8_t> draw(int frameIndex);
    // Seconds at which the characters start to arrive, in order.
    std::vector<double> launchTimes() const;

private:
    IntroFrames(calc::ThemePtr theme, IntroSettings settings, stage::CharacterRow row);
    // Places the row and the camera for the resting view; false when there is nothing to show.
    bool frame();
    void pose(double time);

    calc::ThemePtr theme_;
    IntroSettings settings_;
    IntroMotion motion_;
    stage::CharacterRow row_;
    // Where each character rests in the row, and its height there.
    std::vector<glm::vec3> places_;
    float characterHeight_ = 1;
    scene::NodePtr camera_;
    // The stage's soft light under the rows, when it has one.
    scene::NodePtr glow_;
    glm::vec3 aim_{0.0f};
    float restDistance_ = 1;
    // The renderer goes before its context.
    std::unique_ptr<render::OffscreenContext> context_;
    std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace assetgen::video
