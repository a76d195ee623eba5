#pragma once

// A sound output that plays nothing and remembers every playback: which audio, at what volume
// and when on the run loop's clock. A voice counts as playing for its audio's duration. For
// tests and headless runs, where what would be heard is checked rather than heard.

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/RunLoop.h"

namespace audio {

class RecordingAudioDevice : public AudioDevice {
public:
    struct Playback {
        std::shared_ptr<const PcmAudio> audio;
        float volume = 0;
        core::TimeInterval time = 0;
    };

    RecordingAudioDevice();

    std::unique_ptr<AudioVoice> makeVoice(std::shared_ptr<const PcmAudio> audio) override;
    std::string name() const override { return "recording"; }

    // Every playback so far, in order.
    const std::vector<Playback>& playbacks() const { return record_->playbacks; }
    void clearPlaybacks() { record_->playbacks.clear(); }
    // Voices made and not yet destroyed.
    int voiceCount() const { return record_->voiceCount; }

    // When set, the device refuses new voices (an output that ran out of them).
    bool refusesVoices = false;

private:
    // Shared with the voices, which may outlive the device.
    struct Record {
        std::vector<Playback> playbacks;
        int voiceCount = 0;
    };
    class Voice;

    std::shared_ptr<Record> record_;
};

}  // namespace audio
