#pragma once

// Plays a video file: pictures decoded into images the view shows and the sound through the
// audio device, paced by the main run loop's clock (so a run on a virtual clock plays it too
// and reaches its end). It owns the decoder and the current picture; showing it is VideoView's
// job. Single-threaded, on the UI thread.
//
// In the browser the page's own video element decodes and plays the file, sound included, on
// the media clock; the player copies its newest picture at the frame rate and reports the
// element's end. A file the browser cannot play is reported as an end (logged), so whoever
// waits for the end goes on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace core {
class Bundle;
}

namespace ui {
class Image;
}

namespace video {

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
public:
    // None (logged) when the file is missing or cannot be decoded. Not in the browser build.
    static std::shared_ptr<VideoPlayer> open(const std::filesystem::path& file);
    // The bundle's video `name`.`extension`; none (logged) when it cannot be played. In the
    // browser the bundle's videos are not packed with the other files: they are served beside
    // the page, and the browser streams them.
    static std::shared_ptr<VideoPlayer> openResource(const core::Bundle& bundle,
                                                     std::string_view name,
                                                     std::string_view extension);
    virtual ~VideoPlayer() = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double duration() const = 0;
    virtual double currentTime() const = 0;
    // Pixel size of the pictures.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The picture for the current time; none before the first one is decoded.
    virtual std::shared_ptr<const ui::Image> currentFrame() const = 0;

    // Once, on the run loop, when playback reaches the end.
    std::function<void()> onEnd;
};

}  // namespace video
