#pragma once

// Reads a video file with the FFmpeg libraries: its pictures one after another as RGBA images
// with their times, and its sound track whole as 16-bit PCM. It owns the demuxer and decoder
// state of one file and works single-threaded, on demand; when to ask for the next picture is
// left to the player.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/PcmAudio.h"

namespace ui {
class Image;
}

namespace video {

struct DecodedFrame {
    // Seconds from the start of the video.
    double time = 0;
    std::shared_ptr<const ui::Image> image;
};

class VideoDecoder {
public:
    // The decoder for the file's video stream; null, with the reason in *error, when the file
    // cannot be opened or has no decodable video.
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file,
                                              std::string* error = nullptr);
    // The file's sound track as mono or stereo 16-bit samples at its own rate; none when the file
    // has no audio stream or it cannot be decoded (*error says which).
    static std::optional<audio::PcmAudio> decodeAudio(const std::filesystem::path& file,
                                                      std::string* error = nullptr);

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The next picture in presentation order; none at the end (or on a damaged stream).
    std::optional<DecodedFrame> next();

    int width() const { return width_; }
    int height() const { return height_; }
    // Seconds; the container's duration, else the video stream's.
    double duration() const { return duration_; }
    // Pictures per second (30 when the file does not say).
    double frameRate() const { return frameRate_; }

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    double duration_ = 0;
    double frameRate_ = 30;
};

}  // namespace video
