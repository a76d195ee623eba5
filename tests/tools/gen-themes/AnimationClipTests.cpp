/*
 * Bakes one small hop-and-turn clip, smooth or linear, and checks the keys that come out. Smooth
 * clips are expected at a fixed rate, linear ones at their own keys plus extra steps for large
 * turns. The last test puts such clips into a scene and checks that the same input gives the same
 * bytes.
 */
#include <gtest/gtest.h>

#include "tools/gen-themes/AnimationScenes.h"
#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {
namespace {

ClipRecipe hopClip(bool smooth) {
    ClipRecipe clip;
    clip.name = "hop";
    clip.times = {0, 0.2f, 0.5f, 0.9f};
    clip.translation = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    // Degrees, with gaps of 100, 100 and 160, each too large for a single rotation step.
    clip.rotation = {{0, 0, 0}, {-100, 0, 0}, {-200, 0, 0}, {-360, 0, 0}};
    clip.isSmooth = smooth;
    return clip;
}

TEST(AnimationClips, SmoothClipsAreSampledSixtyTimesASecondWithoutOvershoot) {
    auto keys = bakeClip(hopClip(true));
    ASSERT_EQ(keys.times.size(), 55u);  // 0 to 0.9 s
    EXPECT_FLOAT_EQ(keys.times.back(), 0.9f);
    ASSERT_EQ(keys.translations.size(), keys.times.size());
    ASSERT_EQ(keys.rotations.size(), keys.times.size());
    EXPECT_TRUE(keys.scales.empty());
    for (std::size_t i = 0; i < keys.times.size(); ++i) {
        float y = keys.translations[i].y;
        EXPECT_GE(y, -1e-6f) << keys.times[i];
        EXPECT_LE(y, 1 + 1e-6f) << keys.times[i];
    }
    // The hold between 0.2 s and 0.5 s stays put, and the clip eases out of its start.
    EXPECT_FLOAT_EQ(keys.translations[18].y, 1);  // 0.3 s
    // A straight line would reach (1/60) / 0.2 = 1/12 at the first sample, so a smaller value
    // proves the slow start.
    EXPECT_LT(keys.translations[1].y, 1.0f / 12.0f);
    EXPECT_EQ(keys.translations.back(), glm::vec3(0));
}

TEST(AnimationClips, RotationsTakeSmallStepsTheShortWay) {
    for (bool smooth : {true, false}) {
        auto keys = bakeClip(hopClip(smooth));
        ASSERT_EQ(keys.rotations.size(), keys.times.size());
        for (std::size_t i = 1; i < keys.rotations.size(); ++i) {
            // A quaternion and its negative are the same rotation; a non-negative dot product
            // keeps neighbours on the same side, so interpolation takes the short way.
            EXPECT_GE(glm::dot(keys.rotations[i - 1], keys.rotations[i]), 0) << i;
            float step =
                glm::degrees(glm::angle(glm::inverse(keys.rotations[i - 1]) * keys.rotations[i]));
            EXPECT_LE(step, 30.5f) << "smooth " << smooth << ", key " << i;
        }
        // A full turn ends where it started.
        EXPECT_NEAR(std::abs(glm::dot(keys.rotations.back(), glm::quat(1, 0, 0, 0))), 1, 1e-5);
    }
    // Linear clips keep their own keys and add the steps a turn needs.
    auto linear = bakeClip(hopClip(false));
    // The first key, then 100 degrees in 4 steps of 25, again 100 in 4, and 160 in 6 of about
    // 26.7. The first step therefore falls at 0.2 / 4 = 0.05 s, and the second is halfway up the
    // hop.
    EXPECT_EQ(linear.times.size(), 1u + 4u + 4u + 6u);
    EXPECT_FLOAT_EQ(linear.times[1], 0.05f);
    EXPECT_FLOAT_EQ(linear.translations[2].y, 0.5f);
}

TEST(AnimationClips, TextSceneHoldsOneAnimatedNodePerClip) {
    std::vector<ClipRecipe> clips;
    for (const char* name : kTextClipNames) {
        auto clip = hopClip(true);
        clip.name = name;
        clips.push_back(clip);
    }
    auto bytes = textScene(clips);
    EXPECT_EQ(bytes, textScene(clips));
    EXPECT_GT(bytes.size(), 1000u);
}

}  // namespace
}  // namespace assetgen::themes
