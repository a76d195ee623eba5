#pragma once

// A sound decoded into memory, played through scene nodes by play-audio actions. It keeps the
// decoded samples from its creation on; the sound output's copy of them (a voice) is made by
// load() or else at the first play, so playing never touches a file. Playback is without
// position: the sound is heard the same wherever the node is. Playing a source that is still
// playing starts it over, so sounds that must overlap need several sources. With no sound output
// a source plays nothing and says nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PcmAudio.h"
#include "platform/scene/AudioSource.h"

namespace audio {

class AudioSource : public scene::AudioSource {
public:
    // A source for a CAF file (linear PCM); null, with the reason in *error, when the file cannot
    // be read or decoded.
    static std::shared_ptr<AudioSource> fromFile(const std::filesystem::path& file,
                                                 std::string* error = nullptr);
    // The same for the bytes of a CAF file.
    static std::shared_ptr<AudioSource> fromData(std::span<const std::uint8_t> caf,
                                                 std::string* error = nullptr);
    // A source for decoded audio; null when it has no frames or is not mono or stereo.
    static std::shared_ptr<AudioSource> fromAudio(PcmAudio audio);

    // 0...1 (clamped; NaN counts as 0); applies from the next play.
    float volume() const { return volume_; }
    void setVolume(float volume);

    // Hands the audio to the shared sound output now rather than at the first play. False when
    // there is no output or it refused the audio; a later play tries again.
    bool load();
    bool isLoaded() const { return voice_ != nullptr; }
    bool isPlaying() const { return voice_ && voice_->isPlaying(); }

    const PcmAudio& audio() const { return *audio_; }

    // Starts one playback through node (nothing without a node or an output); returns at once.
    void play(const std::shared_ptr<scene::Node>& node) override;
    double duration() const override { return audio_->duration(); }

private:
    explicit AudioSource(std::shared_ptr<const PcmAudio> audio) : audio_(std::move(audio)) {}

    std::shared_ptr<const PcmAudio> audio_;
    float volume_ = 1.0f;
    std::unique_ptr<AudioVoice> voice_;
};

using AudioSourcePtr = std::shared_ptr<AudioSource>;

}  // namespace audio
