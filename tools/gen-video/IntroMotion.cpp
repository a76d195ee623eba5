/*
 * Turns a time in seconds into character poses, a camera view, a brightness and a glow. These four
 * first map the time onto the nominal timeline by dividing by stretch_, then evaluate clamped
 * easing curves, so no state is kept between calls and frames may be asked for in any order. Times
 * handed out, by arrivalTime and settledTime, are multiplied by stretch_ instead.
 */
#include "tools/gen-video/IntroMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::video {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Nominal seconds.
constexpr double kFadeIn = 0.6;
constexpr double kFirstArrival = 0.25;
constexpr double kArrivalSpacing = 0.32;
constexpr double kArrivalTime = 1.2;
constexpr double kFirstWave = 4.1;
constexpr double kWaveSpacing = 0.1;
constexpr double kWaveTime = 1.0;
constexpr double kCameraTime = 6.6;
constexpr double kGlowStart = 2.0;
constexpr double kGlowTime = 3.0;

// Where a character starts, in character heights from its place, and how far it turns.
constexpr glm::vec3 kArrivalOffset{0.0f, 3.0f, 9.0f};
constexpr double kArrivalTurns = 1.0;
// How high a character hops while it turns in the wave.
constexpr float kWaveHop = 0.18f;

// The camera's first view.
constexpr float kStartYaw = -30;
constexpr float kStartPitch = 32;
constexpr float kStartDistance = 0.8f;

double clamp01(double t) {
    return std::clamp(t, 0.0, 1.0);
}

double easeOutCubic(double t) {
    const double u = 1 - clamp01(t);
    return 1 - u * u * u;
}

double easeInOutCubic(double t) {
    t = clamp01(t);
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

// Overshoots by about 8 % before it settles on 1.
double easeOutBack(double t) {
    t = clamp01(t);
    constexpr double c1 = 1.2;
    constexpr double c3 = c1 + 1;
    const double u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

}  // namespace

// A negative count becomes 0. seconds must be above zero because nominal() divides by the stretch;
// 4 seconds give a stretch of 0.5, so everything runs twice as fast.
IntroMotion::IntroMotion(int characterCount, double seconds)
    : characterCount_(std::max(0, characterCount)), stretch_(seconds / kNominalSeconds) {}

double IntroMotion::arrivalTime(int i) const {
    return (kFirstArrival + kArrivalSpacing * i) * stretch_;
}

IntroMotion::CharacterPose IntroMotion::character(int i, double time) const {
    const double t = nominal(time);
    CharacterPose pose;
    // Progress of the flight, left unclamped because the easing functions clamp it. Character 2
    // starts at 0.25 + 0.64 = 0.89 nominal seconds and lands at 2.09.
    const double arrival = (t - kFirstArrival - kArrivalSpacing * i) / kArrivalTime;
    if (arrival <= 0) {
        pose.scale = 0;
        return pose;
    }
    const double eased = easeOutCubic(arrival);
    pose.offset = kArrivalOffset * static_cast<float>(1 - eased);
    pose.scale = static_cast<float>(easeOutBack(arrival));
    double turn = -kArrivalTurns * kTwoPi * (1 - eased);

    const double wave = clamp01((t - kFirstWave - kWaveSpacing * i) / kWaveTime);
    // The turn and hop are added to the arrival's values, not set, because from index 13 on a
    // character is still landing when its wave begins.
    if (wave > 0 && wave < 1) {
        turn += kTwoPi * easeInOutCubic(wave);
        pose.offset.y += kWaveHop * static_cast<float>(std::sin(std::numbers::pi * wave));
    }
    // A whole turn looks like none: the wave's end is the resting pose.
    pose.turn = static_cast<float>(std::fmod(turn, kTwoPi));
    return pose;
}

IntroMotion::CameraPose IntroMotion::camera(double time) const {
    const float eased = static_cast<float>(easeInOutCubic(nominal(time) / kCameraTime));
    CameraPose pose;
    pose.yaw = kStartYaw * (1 - eased);
    pose.pitch = kStartPitch + (kRestPitch - kStartPitch) * eased;
    pose.distance = kStartDistance + (1 - kStartDistance) * eased;
    return pose;
}

double IntroMotion::brightness(double time) const {
    const double t = clamp01(nominal(time) / kFadeIn);
    return t * t * (3 - 2 * t);
}

double IntroMotion::glow(double time) const {
    return easeInOutCubic((nominal(time) - kGlowStart) / kGlowTime);
}

double IntroMotion::settledTime() const {
    // With no characters the times are those of a single one. In a row of up to 15 the camera's
    // 6.6 nominal seconds end last; in longer rows the wave or the arrivals do.
    const int last = std::max(0, characterCount_ - 1);
    const double arrived = kFirstArrival + kArrivalSpacing * last + kArrivalTime;
    const double waved = kFirstWave + kWaveSpacing * last + kWaveTime;
    return std::max({kFadeIn, arrived, waved, kCameraTime, kGlowStart + kGlowTime}) * stretch_;
}

}  // namespace assetgen::video
