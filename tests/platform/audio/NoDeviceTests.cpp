// Runs with OpenAL Soft told to use a driver that does not exist, as on a machine without any
// sound output (see CMakeLists.txt). OpenAL reads its set-up once per process, hence a program
// of its own.

#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"
#include "platform/scene/Node.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace audio {
namespace {

[[maybe_unused]] const bool kNoOutput = test::useOpenAlDrivers("no-such-driver");

TEST(NoSoundOutput, RunsSilentlyWithOneLogLine) {
    core::ScopedRunLoop runLoop;
    core::LogCapture logs;

    auto session = std::make_shared<AudioSession>();
    ASSERT_TRUE(session->setCategory(AudioCategory::playback, {.mixWithOthers = true}));
    bool activated = false;
    session->activate([&](const std::optional<std::string>& error) { activated = !error; });

    auto source = AudioSource::fromAudio(test::tone(0.1));
    EXPECT_FALSE(source->load());
    runLoop.loop().runDue();
    EXPECT_TRUE(activated);
    EXPECT_FALSE(AudioDevice::shared());

    auto node = scene::Node::make();
    for (int i = 0; i < 3; ++i) {
        node->runAction(scene::Action::playAudio(source, false));
        source->play(node);
    }
    EXPECT_FALSE(source->isPlaying());

    ASSERT_EQ(logs.records().size(), 1u);
    const auto& line = logs.records()[0];
    EXPECT_EQ(line.category, "audio");
    EXPECT_EQ(line.level, core::LogLevel::notice);
    EXPECT_EQ(line.message.rfind("No sound output (", 0), 0u) << line.message;
}

TEST(NoSoundOutput, OpeningSaysWhy) {
    std::string error;
    EXPECT_FALSE(OpenAlDevice::openDefault(&error));
    EXPECT_NE(error.find("no output device"), std::string::npos) << error;
}

}  // namespace
}  // namespace audio
