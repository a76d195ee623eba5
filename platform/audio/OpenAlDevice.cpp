/*
 * Opens the default OpenAL output and turns decoded PCM into voices that can be played.
 * openDefault() obtains a device and then a context, and passes the pair to the private
 * constructor; makeVoice() copies the samples into a buffer, ties a source to it and hands both to
 * a voice. Each voice keeps a shared pointer to its device, so the context outlives the buffers
 * and sources made in it. Since the current context is process-wide, makeCurrent() has to come
 * before the al* calls on each of these paths.
 */
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/audio/AudioLog.h"

#if !defined(__EMSCRIPTEN__) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define CALC_AUDIO_ROUTE_ALSA_ERRORS 1
#endif

namespace audio {

// Holds bare handles and frees nothing itself: openDefault() closes the device by hand when no
// context comes, and after that ~OpenAlDevice() does the releasing.
struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

#ifdef CALC_AUDIO_ROUTE_ALSA_ERRORS
// ALSA prints every failed probe of a missing sound card to stderr; on a machine without sound
// that is a screenful per start. Its messages go to the debug log instead.
void alsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    // vsnprintf cuts a longer message to 511 characters and still ends it with a NUL.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    audioLog().debug("ALSA %{public}s:%d (%{public}s, %d): %{public}s", file ? file : "?", line,
                     function ? function : "?", err, text);
}

void routeAlsaErrors() {
    // OpenAL Soft loads this same library for its ALSA backend, so the handler reaches it. The
    // library stays loaded for the process: ALSA keeps calling the handler.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
    // Without the library or the symbol, ALSA simply keeps the handler it had.
    if (!symbol) return;
    SetHandler setHandler = nullptr;
    // dlsym gives an object pointer; copying its bytes avoids a cast to a function pointer, which
    // C++ supports only conditionally.
    std::memcpy(&setHandler, &symbol, sizeof setHandler);
    setHandler(&alsaError);
}
#endif

void quietLibraryChatter() {
    // A plain flag without a lock, so the first call must be over before another thread can get
    // here.
    static bool done = false;
    if (done) return;
    done = true;
    // Read once, when the library first starts; 0 keeps its errors off stderr.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
#ifdef CALC_AUDIO_ROUTE_ALSA_ERRORS
    routeAlsaErrors();
#endif
}

std::string alcErrorText(ALCdevice* device) {
    // Reading the code also clears it, so a failure can be described only once.
    ALCenum code = alcGetError(device);
    const ALCchar* text = code != ALC_NO_ERROR ? alcGetString(device, code) : nullptr;
    return text ? text : "no error code";
}

}  // namespace

class OpenAlVoice : public AudioVoice {
public:
    OpenAlVoice(std::shared_ptr<const OpenAlDevice> device, ALuint buffer, ALuint source)
        : device_(std::move(device)), buffer_(buffer), source_(source) {}
    ~OpenAlVoice() override {
        // device_ is released only after this body, so the context still exists here even when
        // this voice is the device's last owner. The source goes before the buffer because OpenAL
        // refuses to delete a buffer still attached to a source.
        device_->makeCurrent();
        alSourceStop(source_);
        alDeleteSources(1, &source_);
        alDeleteBuffers(1, &buffer_);
    }
    OpenAlVoice(const OpenAlVoice&) = delete;
    OpenAlVoice& operator=(const OpenAlVoice&) = delete;

    void play(float volume) override {
        device_->makeCurrent();
        // clamp would let NaN through, so non-finite volumes become silence first; 1.7 plays at
        // 1.0.
        alSourcef(source_, AL_GAIN, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f);
        // A voice has one source, so playing it again while it still sounds starts over instead of
        // overlapping.
        alSourceRewind(source_);
        alSourcePlay(source_);
    }

    bool isPlaying() const override {
        device_->makeCurrent();
        // Stays as it is when the query fails, which then reads as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    std::shared_ptr<const OpenAlDevice> device_;
    ALuint buffer_;
    ALuint source_;
};

void OpenAlDevice::prepareLibrary() {
    quietLibraryChatter();
}

std::shared_ptr<OpenAlDevice> OpenAlDevice::openDefault(std::string* error) {
    quietLibraryChatter();
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device) {
        // OpenAL's error code here says little (a missing sound card reads "Out of Memory").
        setError(error, "no output device could be opened");
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context) {
        // The error text is asked of the device, so it is built before the device is closed.
        setError(error, "the output device gave no context: " + alcErrorText(handles->device));
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // make_shared cannot reach the private constructor. The shared_ptr must exist before
    // makeVoice() is called, which uses shared_from_this().
    return std::shared_ptr<OpenAlDevice>(new OpenAlDevice(std::move(handles)));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {
    makeCurrent();
}

OpenAlDevice::~OpenAlDevice() {
    // A context is released from being current before it is destroyed, and destroyed before its
    // device closes. Another device's current context is left alone.
    if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
    alcCloseDevice(handles_->device);
}

void OpenAlDevice::makeCurrent() const {
    if (alcGetCurrentContext() != handles_->context) alcMakeContextCurrent(handles_->context);
}

std::unique_ptr<AudioVoice> OpenAlDevice::makeVoice(std::shared_ptr<const PcmAudio> audio) {
    if (!audio || (audio->channels != 1 && audio->channels != 2) || audio->frameCount() == 0) {
        return nullptr;
    }
    const double rate = std::round(audio->sampleRate);
    // Counts whole frames only: 5 stereo samples make 2 frames, so 8 bytes are copied and the odd
    // sample is left out.
    const std::size_t bytes = audio->frameCount() * std::size_t(audio->channels) * 2;
    // Written as a negated range so that a NaN rate fails too. A rate of 0.4 rounds to 0 and is
    // refused; the upper limits keep both casts to ALsizei below in range.
    if (!(rate >= 1 && rate <= std::numeric_limits<ALsizei>::max()) ||
        bytes > std::size_t(std::numeric_limits<ALsizei>::max())) {
        return nullptr;
    }

    makeCurrent();
    // Drops an error left by earlier calls, so the checks below see only what happens here.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(buffer, audio->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 audio->samples.data(), ALsizei(bytes), ALsizei(rate));
    ALuint source = 0;
    if (alGetError() == AL_NO_ERROR) alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    alSourcei(source, AL_BUFFER, ALint(buffer));
    // Heard the same from wherever it is played: at the listener, without distance falloff.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    // One check covers the whole source setup, as OpenAL keeps the first error until it is read.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    return std::make_unique<OpenAlVoice>(shared_from_this(), buffer, source);
}

std::string OpenAlDevice::name() const {
    const ALCchar* name = alcGetString(handles_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "OpenAL";
}

}  // namespace audio
