/*
 * Creates playable sounds and plays them through the shared output. Creation is a chain: a file is
 * read into bytes, the bytes are decoded, and the decoded audio is checked and wrapped, so a
 * failure at any step ends in null. Playback uses one voice, which load() gets from the device
 * when first needed and keeps for later plays.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/CafDecoder.h"
#include "platform/core/Bundle.h"

namespace audio {

std::shared_ptr<AudioSource> AudioSource::fromFile(const std::filesystem::path& file,
                                                   std::string* error) {
    auto bytes = core::readFileData(file);
    if (!bytes) {
        if (error) *error = "cannot read " + file.string();
        return nullptr;
    }
    return fromData(*bytes, error);
}

std::shared_ptr<AudioSource> AudioSource::fromData(std::span<const std::uint8_t> caf,
                                                   std::string* error) {
    auto decoded = decodeCaf(caf);
    if (!decoded) {
        if (error) *error = decoded.error();
        return nullptr;
    }
    auto source = fromAudio(std::move(*decoded));
    if (!source && error) *error = "the audio holds no frames";
    return source;
}

std::shared_ptr<AudioSource> AudioSource::fromAudio(PcmAudio audio) {
    // The negated comparison also turns away a NaN rate, which a test for <= 0 would let through.
    if ((audio.channels != 1 && audio.channels != 2) || audio.frameCount() == 0 ||
        !(audio.sampleRate > 0)) {
        return nullptr;
    }
    return std::shared_ptr<AudioSource>(
        new AudioSource(std::make_shared<const PcmAudio>(std::move(audio))));
}

void AudioSource::setVolume(float volume) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool AudioSource::load() {
    if (voice_) return true;
    auto device = AudioDevice::shared();
    if (!device) return false;
    voice_ = device->makeVoice(audio_);
    return voice_ != nullptr;
}

void AudioSource::play(const std::shared_ptr<scene::Node>& node) {
    if (!node || !load()) return;
    voice_->play(volume_);
}

}  // namespace audio
