#pragma once

// The app's audio session: how its sound shares the output with other programs, whether it is
// active, and the system's output volume. The desktop's sound servers (PulseAudio, PipeWire) and
// the browser always mix the sound of all programs, so playback mixed with others is the one
// category offered. The output volume is what the platform reports: nothing here can read the
// system mixer without a blocking round trip to the sound server, so it stays 1.0 unless a host
// that knows better reports it (setOutputVolume); the system then scales our sound by its
// volume. Activation opens the shared sound output in a later turn of the run loop; a missing
// device does not fail it (the device logs that once and stays silent).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/ScopedService.h"

namespace audio {

enum class AudioCategory { playback };

struct AudioCategoryOptions {
    // Other programs' sound keeps playing alongside ours.
    bool mixWithOthers = false;
};

class AudioSession : public std::enable_shared_from_this<AudioSession> {
public:
    using ActivationCompletion = std::function<void(const std::optional<std::string>& error)>;

    // The process's session (made on first use).
    static std::shared_ptr<AudioSession> shared();
    // Installs session as the process's (null: a fresh one on next use); answers the previous.
    static std::shared_ptr<AudioSession> setShared(std::shared_ptr<AudioSession> session);

    // False, with the reason in *error, for a combination this platform cannot give (playback
    // that would silence other programs); the session keeps its previous category then.
    bool setCategory(AudioCategory category, AudioCategoryOptions options,
                     std::string* error = nullptr);
    AudioCategory category() const { return category_; }
    AudioCategoryOptions categoryOptions() const { return options_; }

    // Activates the session in a later turn of the run loop (the caller never waits), then calls
    // completion with nothing, or with why it failed. Nothing happens once the session is gone.
    void activate(ActivationCompletion completion);
    bool isActive() const { return isActive_; }

    // The system's output volume, 0...1.
    float outputVolume() const { return outputVolume_; }
    // What the platform reports as the output volume; clamped to 0...1, NaN ignored.
    void setOutputVolume(float volume);

private:
    AudioCategory category_ = AudioCategory::playback;
    AudioCategoryOptions options_{.mixWithOthers = true};
    bool isActive_ = false;
    float outputVolume_ = 1.0f;
};

using ScopedAudioSession = core::ScopedService<AudioSession, &AudioSession::setShared>;

}  // namespace audio
