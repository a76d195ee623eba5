#pragma once

// The sound output that audio sources play into. It takes decoded audio and answers a voice: the
// output's own copy of that audio with one playback channel. One device serves the process
// (shared()); it is opened on first need or ahead of it, and when there is no output at all
// shared() answers null, once logged, and every source stays silent. How the sound is rendered is
// left to the implementations: OpenAlDevice for real output, RecordingAudioDevice for tests and
// headless runs.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/PcmAudio.h"
#include "platform/core/ScopedService.h"

namespace audio {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Plays the audio from its start at volume (0...1); a voice still playing starts over.
    virtual void play(float volume) = 0;
    virtual bool isPlaying() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // A voice for audio (mono or stereo), or null when the output cannot take it.
    virtual std::unique_ptr<AudioVoice> makeVoice(std::shared_ptr<const PcmAudio> audio) = 0;
    // What the output is, for logs.
    virtual std::string name() const = 0;

    // The process's output. The first call opens the system's default one (OpenAlDevice); when
    // there is none it logs one line and this answers null from then on, without trying again.
    static std::shared_ptr<AudioDevice> shared();
    using Opener = std::function<std::shared_ptr<AudioDevice>(std::string* error)>;
    // Starts opening the output (the system's default one unless `open` says otherwise) on a
    // worker thread, so that a window's start-up need not wait for the sound system, which can
    // take tens of milliseconds. Until it is open shared() answers null without logging or
    // deciding anything, so sources stay silent and try again at their next play; then it
    // answers the result as if it had opened it. Does nothing where there are no threads (the
    // browser) or once the output is decided.
    static void openSharedInBackground(Opener open = {});
    // Installs device as the process's output (null: no output) and answers the previous one;
    // for hosts and tests.
    static std::shared_ptr<AudioDevice> setShared(std::shared_ptr<AudioDevice> device);
};

using ScopedAudioDevice = core::ScopedService<AudioDevice, &AudioDevice::setShared>;

}  // namespace audio
