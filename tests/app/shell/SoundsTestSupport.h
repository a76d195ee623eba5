#pragma once

// What the sound tests share: a recording sound output, a fresh audio session whose output
// volume the test sets, a virtual run loop, captured logs, and the sound switch put back as it
// was afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "app/shell/Sounds.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "tests/support/ScopedSwitch.h"

namespace calc::test {

using ScopedSoundSwitch = ::test::ScopedSwitch<&Sounds::isSoundOn, &Sounds::setSoundOn>;

class SoundsFixture : public testing::Test {
protected:
    core::RunLoop& loop() { return runLoop_.loop(); }
    const std::vector<audio::RecordingAudioDevice::Playback>& playbacks() const {
        return device_->playbacks();
    }

    ScopedSoundSwitch soundSwitch_;
    core::ScopedRunLoop runLoop_;
    std::shared_ptr<audio::RecordingAudioDevice> device_ =
        std::make_shared<audio::RecordingAudioDevice>();
    audio::ScopedAudioDevice scopedDevice_{device_};
    std::shared_ptr<audio::AudioSession> session_ = std::make_shared<audio::AudioSession>();
    audio::ScopedAudioSession scopedSession_{session_};
    core::LogCapture logs_;
};

}  // namespace calc::test
