/*
 * Each voice appends its plays to the record it shares with the device, and counts itself in and
 * out over its lifetime. Whether it is playing is worked out from the run loop's clock on request,
 * so no timer has to fire at the end.
 */
#include "platform/audio/RecordingAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace audio {

class RecordingAudioDevice::Voice : public AudioVoice {
public:
    Voice(std::shared_ptr<Record> record, std::shared_ptr<const PcmAudio> audio)
        : record_(std::move(record)), audio_(std::move(audio)) {
        ++record_->voiceCount;
    }
    ~Voice() override { --record_->voiceCount; }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void play(float volume) override {
        const auto now = core::RunLoop::main().now();
        // A replay moves the end: a 2 s sound played at 10 and again at 11 ends at 13, with two
        // playbacks recorded.
        endTime_ = now + audio_->duration();
        // The same rule as OpenAlVoice, so the record holds the gain that output would set.
        volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        record_->playbacks.push_back(Playback{audio_, volume, now});
    }
    bool isPlaying() const override { return core::RunLoop::main().now() < endTime_; }

private:
    std::shared_ptr<Record> record_;
    std::shared_ptr<const PcmAudio> audio_;
    // Lies before any non-negative clock time, so a voice not yet played reads as silent.
    core::TimeInterval endTime_ = -1;
};

RecordingAudioDevice::RecordingAudioDevice() : record_(std::make_shared<Record>()) {}

std::unique_ptr<AudioVoice> RecordingAudioDevice::makeVoice(std::shared_ptr<const PcmAudio> audio) {
    if (refusesVoices || !audio || (audio->channels != 1 && audio->channels != 2) ||
        audio->frameCount() == 0) {
        return nullptr;
    }
    return std::make_unique<Voice>(record_, std::move(audio));
}

}  // namespace audio
