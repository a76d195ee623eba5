/*
 * Checks an audio session's category, activation, volume and shared instance against a recording
 * device. Activation only queues its completion, so the tests run the scoped run loop by hand
 * before they look at the result. The fixture owns the sole reference to its session, which lets a
 * test drop it while an activation is still pending.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioSession.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/RunLoop.h"

namespace audio {
namespace {

class AudioSessionTest : public testing::Test {
protected:
    // Declared first so that it is destroyed last, after the device and the session that were set
    // up under it.
    core::ScopedRunLoop runLoop_;
    ScopedAudioDevice device_{std::make_shared<RecordingAudioDevice>()};
    std::shared_ptr<AudioSession> session_ = std::make_shared<AudioSession>();
};

TEST_F(AudioSessionTest, PlaybackMixesWithOthersOrIsRefused) {
    std::string error;
    EXPECT_TRUE(session_->setCategory(AudioCategory::playback, {.mixWithOthers = true}, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(session_->categoryOptions().mixWithOthers);

    // The desktop cannot silence other programs; the session keeps mixing.
    EXPECT_FALSE(session_->setCategory(AudioCategory::playback, {.mixWithOthers = false}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(session_->categoryOptions().mixWithOthers);
}

TEST_F(AudioSessionTest, ActivationCompletesInALaterTurn) {
    // The outer optional tells whether the callback ran, the inner one holds its error. Success is
    // therefore an outer value with an empty inner one.
    std::optional<std::optional<std::string>> result;
    session_->activate([&](const std::optional<std::string>& error) { result = error; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(session_->isActive());
    runLoop_.loop().runDue();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_TRUE(session_->isActive());
}

TEST_F(AudioSessionTest, ActivationSucceedsWithoutAnOutput) {
    ScopedAudioDevice none(nullptr);
    // Starts as true so that a callback that never runs fails the test.
    bool failed = true;
    session_->activate(
        [&](const std::optional<std::string>& error) { failed = error.has_value(); });
    runLoop_.loop().runDue();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(session_->isActive());
}

TEST_F(AudioSessionTest, AGoneSessionDoesNotComplete) {
    bool called = false;
    session_->activate([&](const std::optional<std::string>&) { called = true; });
    // Drops the last reference between the request and the loop turn that would complete it.
    session_.reset();
    runLoop_.loop().runDue();
    EXPECT_FALSE(called);
}

TEST_F(AudioSessionTest, OutputVolumeIsWhatThePlatformReports) {
    EXPECT_FLOAT_EQ(session_->outputVolume(), 1.0f);
    struct Case {
        float reported;
        float expected;
    };
    // The rows share one session and their order matters: NaN leaves the volume alone, and 0 is
    // what the -0.25 row before it left behind.
    const Case cases[] = {
        {0.5f, 0.5f},
        {0.0f, 0.0f},
        {1.5f, 1.0f},
        {-0.25f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},  // ignored: stays at the last value
    };
    for (const auto& c : cases) {
        session_->setOutputVolume(c.reported);
        EXPECT_FLOAT_EQ(session_->outputVolume(), c.expected) << c.reported;
    }
}

TEST_F(AudioSessionTest, SharedSessionCanBeReplaced) {
    auto original = AudioSession::shared();
    EXPECT_EQ(AudioSession::shared(), original);
    {
        // The replacement lasts as long as this object; the closing brace brings the original
        // back.
        ScopedAudioSession scoped(session_);
        EXPECT_EQ(AudioSession::shared(), session_);
    }
    EXPECT_EQ(AudioSession::shared(), original);
}

}  // namespace
}  // namespace audio
