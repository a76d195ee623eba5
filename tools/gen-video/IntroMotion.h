#pragma once

// How the intro video moves, as pure functions of time: the picture fades in from black, the
// characters of a row arrive one after another (falling in from above and behind, turning and
// growing into place), then turn once more in a wave, while the camera glides from a high,
// turned, distant view to its resting place. From settledTime() on nothing moves, so the video
// ends on a still, clean picture. The timing is laid out for an eight-second intro and
// stretched or squeezed to the length asked for; turning poses into nodes is IntroFrames' job.

#include <glm/glm.hpp>

namespace assetgen::video {

class IntroMotion {
public:
    // Where one character is relative to its place in the row: offset in character heights,
    // turn about the vertical axis in radians, scale (0: not there yet).
    struct CharacterPose {
        glm::vec3 offset{0.0f};
        float turn = 0;
        float scale = 1;
    };
    // The camera around the point it looks at: degrees turned about the vertical axis and
    // looking down, and distance as a multiple of the resting distance.
    struct CameraPose {
        float yaw = 0;
        float pitch = 0;
        float distance = 1;
    };

    // The length the timing is laid out for.
    static constexpr double kNominalSeconds = 8;
    // The camera's resting pitch, as the stage's own camera looks down.
    static constexpr float kRestPitch = 22;

    IntroMotion(int characterCount, double seconds);

    int characterCount() const { return characterCount_; }
    // When character i starts to arrive, in seconds.
    double arrivalTime(int i) const;
    CharacterPose character(int i, double time) const;
    CameraPose camera(double time) const;
    // 0 (black) to 1 (the picture as rendered).
    double brightness(double time) const;
    // Opacity of the soft light on the stage under the row, 0 to 1.
    double glow(double time) const;
    // From this time on every pose stays the same.
    double settledTime() const;

private:
    // Seconds of the nominal timeline.
    double nominal(double time) const { return time / stretch_; }

    int characterCount_;
    double stretch_;
};

}  // namespace assetgen::video
