// The browser's video player: a <video> element of the page decodes the file and plays its
// sound on the media clock; a timer of the run loop copies its newest picture at the frame
// rate into an image for VideoView, and the element's end (or an error) is reported on the run
// loop. The element lies under the canvas, where nothing of it shows: the app draws the
// pictures itself, so its own views (the skip button) stay over the video.
//
// Browsers may refuse to start a video with sound before the user has touched the page: it then
// starts muted and gets its sound at the first tap or key; a browser that refuses even that
// starts it at the first tap or key.

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"

namespace {

// clang-format off
EM_JS(void, calc_web_video_open, (int id, const char* url), {
    window.calcVideos = window.calcVideos || {};
    const video = document.createElement("video");
    video.className = "calc-video";
    video.dataset.player = String(id);
    video.setAttribute("aria-hidden", "true");
    video.playsInline = true;
    video.preload = "auto";
    video.style.cssText = "position:fixed;inset:0;width:100%;height:100%;object-fit:cover;" +
                          "z-index:-1;pointer-events:none";
    const entry = {video, frames: 0, copied: -1, wantsPlay: false, waitsForGesture: false,
                   mutedByPolicy: false, canvas: null, context: null};
    const report = (kind, text) => {
        const message = allocateUTF8(text || "");
        _calc_web_video_event(id, kind, message);
        _free(message);
    };
    video.addEventListener("ended", () => report(0, ""));
    video.addEventListener("error", () => {
        const e = video.error;
        report(1, e ? "media error " + e.code + (e.message ? ": " + e.message : "") : "media error");
    });
    /* Counts presented pictures where the browser tells; elsewhere every read copies. */
    if (video.requestVideoFrameCallback) {
        const count = () => {
            entry.frames++;
            video.requestVideoFrameCallback(count);
        };
        video.requestVideoFrameCallback(count);
    }
    entry.onGesture = () => {
        if (entry.mutedByPolicy) {
            entry.mutedByPolicy = false;
            video.muted = false;
        }
        if (entry.waitsForGesture && entry.wantsPlay) {
            entry.waitsForGesture = false;
            video.play().catch(() => {});
        }
    };
    window.addEventListener("pointerdown", entry.onGesture, true);
    window.addEventListener("keydown", entry.onGesture, true);
    video.src = UTF8ToString(url);
    document.body.insertBefore(video, document.body.firstChild);
    window.calcVideos[id] = entry;
});

EM_JS(void, calc_web_video_play, (int id), {
    const entry = window.calcVideos && window.calcVideos[id];
    if (!entry) return;
    entry.wantsPlay = true;
    const start = () => {
        const started = entry.video.play();
        if (!started) return;
        started.catch((e) => {
            if (!entry.wantsPlay || !e || e.name !== "NotAllowedError") return;
            if (!entry.video.muted) {
                entry.video.muted = true;
                entry.mutedByPolicy = true;
                start();
            } else {
                entry.waitsForGesture = true;
            }
        });
    };
    start();
});

EM_JS(void, calc_web_video_pause, (int id), {
    const entry = window.calcVideos && window.calcVideos[id];
    if (!entry) return;
    entry.wantsPlay = false;
    entry.video.pause();
});

EM_JS(double, calc_web_video_number, (int id, int what), {
    const entry = window.calcVideos && window.calcVideos[id];
    if (!entry) return 0;
    const v = entry.video;
    const value = [v.currentTime, v.duration, v.videoWidth, v.videoHeight][what];
    return Number.isFinite(value) ? value : 0;
});

/* Copies the element's picture into `pixels` (width x height RGBA) when it shows one not yet
   copied; answers whether it did. */
EM_JS(int, calc_web_video_copy, (int id, uint8_t* pixels, int width, int height), {
    const entry = window.calcVideos && window.calcVideos[id];
    if (!entry) return 0;
    const v = entry.video;
    if (v.readyState < 2 || v.videoWidth !== width || v.videoHeight !== height) return 0;
    const frames = v.requestVideoFrameCallback ? entry.frames : entry.copied + 1;
    if (frames === entry.copied) return 0;
    if (!entry.context) {
        entry.canvas = document.createElement("canvas");
        entry.context = entry.canvas.getContext("2d", {willReadFrequently: true});
    }
    if (entry.canvas.width !== width || entry.canvas.height !== height) {
        entry.canvas.width = width;
        entry.canvas.height = height;
    }
    entry.context.drawImage(v, 0, 0, width, height);
    HEAPU8.set(entry.context.getImageData(0, 0, width, height).data, pixels);
    entry.copied = frames;
    return 1;
});

EM_JS(void, calc_web_video_close, (int id), {
    const entry = window.calcVideos && window.calcVideos[id];
    if (!entry) return;
    delete window.calcVideos[id];
    window.removeEventListener("pointerdown", entry.onGesture, true);
    window.removeEventListener("keydown", entry.onGesture, true);
    entry.wantsPlay = false;
    entry.video.pause();
    /* Lets the browser drop the stream and its decoder. */
    entry.video.removeAttribute("src");
    entry.video.load();
    entry.video.remove();
});
// clang-format on

}  // namespace

namespace video {
namespace {

// The element does not tell its frame rate; the intro's is this, and a faster one only shows
// every other picture.
constexpr double kFrameRate = 30;
enum class ElementNumber { currentTime, duration, width, height };

class WebVideoPlayer;
// The players the page's events are for.
std::map<int, std::weak_ptr<WebVideoPlayer>>& players() {
    static std::map<int, std::weak_ptr<WebVideoPlayer>> map;
    return map;
}

class WebVideoPlayer : public VideoPlayer {
public:
    WebVideoPlayer(int id, std::string url) : id_(id), url_(std::move(url)) {}

    ~WebVideoPlayer() override {
        stopClock();
        players().erase(id_);
        calc_web_video_close(id_);
    }

    void play() override {
        if (playing_ || ended_) return;
        playing_ = true;
        calc_web_video_play(id_);
        std::weak_ptr<VideoPlayer> weak = weak_from_this();
        frameTimer_ =
            core::RunLoop::main().scheduleTimer(1.0 / kFrameRate, true, [weak](core::Timer&) {
                if (auto self = weak.lock()) static_cast<WebVideoPlayer&>(*self).copyFrame();
            });
    }

    void pause() override {
        if (!playing_) return;
        playing_ = false;
        stopClock();
        calc_web_video_pause(id_);
    }

    bool isPlaying() const override { return playing_; }
    double duration() const override { return number(ElementNumber::duration); }
    double currentTime() const override { return number(ElementNumber::currentTime); }
    int width() const override { return static_cast<int>(number(ElementNumber::width)); }
    int height() const override { return static_cast<int>(number(ElementNumber::height)); }
    std::shared_ptr<const ui::Image> currentFrame() const override { return current_; }

    // From the page: the element reached its end (kind 0) or cannot play the file (1).
    void elementEvent(int kind, const std::string& message) {
        if (ended_) return;
        if (kind == 1) {
            core::defaultLog().error("Cannot play video %{public}@: %{public}@", url_, message);
        }
        std::weak_ptr<VideoPlayer> weak = weak_from_this();
        core::RunLoop::main().async([weak] {
            if (auto self = weak.lock()) static_cast<WebVideoPlayer&>(*self).finish();
        });
    }

private:
    double number(ElementNumber what) const {
        return calc_web_video_number(id_, static_cast<int>(what));
    }

    void copyFrame() {
        const int w = width(), h = height();
        if (w <= 0 || h <= 0) return;
        // Kept between ticks: most of them find no new picture.
        buffer_.resize(static_cast<std::size_t>(w) * h * 4);
        if (calc_web_video_copy(id_, buffer_.data(), w, h))
            current_ = ui::Image::fromPixels(w, h, std::exchange(buffer_, {}), 1);
    }

    void finish() {
        if (ended_) return;
        copyFrame();
        playing_ = false;
        ended_ = true;
        stopClock();
        if (onEnd) onEnd();
    }

    void stopClock() {
        if (frameTimer_) frameTimer_->invalidate();
        frameTimer_.reset();
    }

    int id_;
    std::string url_;
    std::shared_ptr<const ui::Image> current_;
    std::vector<std::uint8_t> buffer_;
    bool playing_ = false;
    bool ended_ = false;
    core::TimerPtr frameTimer_;
};

}  // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::openResource(const core::Bundle&, std::string_view name,
                                                       std::string_view extension) {
    // Served beside the page under its name in the bundle: a plain file name, never a path.
    std::string url = std::string(name) + "." + std::string(extension);
    const bool isPlainName = !name.empty() && url.find_first_of("/\\?#%:") == std::string::npos &&
                             url.find("..") == std::string::npos;
    if (!isPlainName) {
        core::defaultLog().error("No video %{public}@ beside the page", url);
        return nullptr;
    }
    static int nextId = 1;
    const int id = nextId++;
    auto player = std::make_shared<WebVideoPlayer>(id, url);
    players()[id] = player;
    calc_web_video_open(id, url.c_str());
    return player;
}

}  // namespace video

extern "C" {

EMSCRIPTEN_KEEPALIVE void calc_web_video_event(int id, int kind, const char* message) {
    auto& map = video::players();
    auto it = map.find(id);
    if (it == map.end()) return;
    if (auto player = it->second.lock()) player->elementEvent(kind, message ? message : "");
}

}  // extern "C"
