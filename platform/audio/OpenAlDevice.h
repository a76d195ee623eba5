#pragma once

// The sound output through OpenAL (OpenAL Soft on the desktop, whose sound servers mix it with
// other programs' sound). It owns the OpenAL device and its one context; each voice is a buffer
// holding a copy of the audio plus a source that plays it without position, at the listener,
// whatever node it was played through. Calls are made on the UI thread and return at once:
// OpenAL mixes on its own thread, so nothing waits for the sound.

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace audio {

class OpenAlDevice : public AudioDevice, public std::enable_shared_from_this<OpenAlDevice> {
public:
    // Opens the system's default output; null, with the reason in *error, when there is none.
    // The library's own messages on stderr are turned off first (an ALSOFT_LOGLEVEL already set
    // by the user is kept), so a machine without sound logs only what the caller logs.
    static std::shared_ptr<OpenAlDevice> openDefault(std::string* error = nullptr);
    // Sets what the library reads from the environment when it starts; done by openDefault(),
    // and to be done on the main thread before another thread calls openDefault().
    static void prepareLibrary();

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::unique_ptr<AudioVoice> makeVoice(std::shared_ptr<const PcmAudio> audio) override;
    std::string name() const override;

private:
    friend class OpenAlVoice;
    struct Handles;

    explicit OpenAlDevice(std::unique_ptr<Handles> handles);
    // OpenAL's current context is process-wide; every call on this device's objects goes
    // through its context.
    void makeCurrent() const;

    std::unique_ptr<Handles> handles_;
};

}  // namespace audio
