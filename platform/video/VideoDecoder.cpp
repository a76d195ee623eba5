/*
 * Loads the FFmpeg module on first use and wraps its function table in C++ objects. open() and
 * decodeAudio() both go through loadedBackend() and report its stored error if loading failed. An
 * open decoder holds the module's handle in Impl, next() turns its raw pixels into images, and
 * destroying the decoder closes the handle.
 */
#include "platform/video/VideoDecoder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/video/FfmpegBackend.h"

namespace video {
namespace {

// Either api is set or error says why it is not.
struct Backend {
    const backend::Api* api = nullptr;
    std::string error;
};

// Loaded once, on first use, and kept for the rest of the run.
const Backend& loadedBackend() {
    // A failure is kept as well: later calls get the same error and do not try to load again.
    static const Backend backend = [] {
        Backend result;
        const std::filesystem::path file = core::modulePath(backend::kModuleFile);
        // RTLD_NOW makes unresolved symbols fail here and not in the middle of playback, and
        // RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // Read once into a variable, because dlerror() clears its message when called.
            const char* reason = dlerror();
            result.error =
                "video support cannot be loaded: " + std::string(reason ? reason : file.string());
            return result;
        }
        using Entry = const backend::Api* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(module, backend::kEntryPoint));
        result.api = entry ? entry() : nullptr;
        if (!result.api) result.error = "video support is damaged: " + file.string();
        return result;
    }();
    return backend;
}

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

struct VideoDecoder::Impl {
    const backend::Api* api = nullptr;
    void* decoder = nullptr;

    ~Impl() {
        if (decoder) api->close(decoder);
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file,
                                                 std::string* error) {
    const Backend& backend = loadedBackend();
    if (!backend.api) {
        fail(error, backend.error);
        return nullptr;
    }
    // The demuxer would wait for ever on a FIFO put in the file's place.
    std::error_code ec;
    // With the error_code overload a missing or unreadable path gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(file, ec)) {
        fail(error, "not a regular file: " + file.string());
        return nullptr;
    }
    backend::StreamInfo info;
    std::string reason;
    void* handle = backend.api->open(file.c_str(), info, reason);
    if (!handle) {
        fail(error, reason);
        return nullptr;
    }
    // From here Impl owns the handle, so it is closed however the decoder ends.
    auto impl = std::make_unique<Impl>();
    impl->api = backend.api;
    impl->decoder = handle;
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(std::move(impl)));
    decoder->width_ = info.width;
    decoder->height_ = info.height;
    decoder->duration_ = info.duration;
    decoder->frameRate_ = info.frameRate;
    return decoder;
}

std::optional<DecodedFrame> VideoDecoder::next() {
    backend::RawFrame raw;
    // The end of the video and a failed picture look the same to the caller.
    if (!impl_->api->next(impl_->decoder, raw)) return std::nullopt;
    DecodedFrame decoded;
    decoded.time = raw.time;
    decoded.image = ui::Image::fromPixels(raw.width, raw.height, std::move(raw.rgba), 1);
    return decoded;
}

std::optional<audio::PcmAudio> VideoDecoder::decodeAudio(const std::filesystem::path& file,
                                                         std::string* error) {
    const Backend& backend = loadedBackend();
    if (!backend.api) {
        fail(error, backend.error);
        return std::nullopt;
    }
    audio::PcmAudio pcm;
    std::string reason;
    if (!backend.api->decodeAudio(file.c_str(), pcm, reason)) {
        fail(error, reason);
        return std::nullopt;
    }
    return pcm;
}

}  // namespace video
