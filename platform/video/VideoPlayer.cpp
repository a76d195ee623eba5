#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/video/VideoDecoder.h"

namespace video {
namespace {

// Pictures become due by the run loop's clock: a timer at the frame rate decodes up to the
// current time, and a work item at the end time reports the end. The sound track is decoded
// whole when the file opens and handed to the audio device as one voice.
class DecodingVideoPlayer : public VideoPlayer {
public:
    DecodingVideoPlayer(std::unique_ptr<VideoDecoder> decoder,
                        std::shared_ptr<const audio::PcmAudio> sound)
        : decoder_(std::move(decoder)), sound_(std::move(sound)) {
        // The first picture shows before playback starts.
        showFramesUpTo(0);
    }

    ~DecodingVideoPlayer() override { stopClock(); }

    void play() override {
        if (playing_ || ended_) return;
        playing_ = true;
        startTime_ = core::RunLoop::main().now();
        std::weak_ptr<VideoPlayer> weak = weak_from_this();
        const double interval = 1.0 / std::max(1.0, decoder_->frameRate());
        frameTimer_ = core::RunLoop::main().scheduleTimer(interval, true, [weak](core::Timer&) {
            if (auto self = weak.lock()) static_cast<DecodingVideoPlayer&>(*self).update();
        });
        endItem_ = core::RunLoop::main().asyncAfter(std::max(0.0, duration() - position_), [weak] {
            if (auto self = weak.lock()) static_cast<DecodingVideoPlayer&>(*self).finish();
        });
        startSound();
    }

    void pause() override {
        if (!playing_) return;
        position_ = currentTime();
        playing_ = false;
        stopClock();
        voice_.reset();
    }

    bool isPlaying() const override { return playing_; }
    double duration() const override { return decoder_->duration(); }
    double currentTime() const override {
        if (!playing_) return position_;
        return std::min(duration(), position_ + core::RunLoop::main().now() - startTime_);
    }
    int width() const override { return decoder_->width(); }
    int height() const override { return decoder_->height(); }
    std::shared_ptr<const ui::Image> currentFrame() const override { return current_; }

private:
    void update() { showFramesUpTo(currentTime()); }

    void showFramesUpTo(double time) {
        // Half a millisecond of slack so a frame due exactly now is not left for the next tick.
        constexpr double kSlack = 0.0005;
        for (;;) {
            if (!upcoming_ && !decoderDone_) {
                upcoming_ = decoder_->next();
                decoderDone_ = !upcoming_;
            }
            if (!upcoming_ || upcoming_->time > time + kSlack) return;
            current_ = std::move(upcoming_->image);
            upcoming_.reset();
        }
    }

    void finish() {
        showFramesUpTo(duration());
        position_ = duration();
        playing_ = false;
        ended_ = true;
        stopClock();
        if (onEnd) onEnd();
    }

    void stopClock() {
        if (frameTimer_) frameTimer_->invalidate();
        frameTimer_.reset();
        if (endItem_) endItem_->cancel();
        endItem_.reset();
    }

    void startSound() {
        if (!sound_) return;
        auto device = audio::AudioDevice::shared();
        if (!device) return;
        std::shared_ptr<const audio::PcmAudio> rest = sound_;
        if (position_ > 0) {
            // Resuming: the voice plays from its start, so it gets only what is left.
            const auto skip = std::min(sound_->frameCount(),
                                       static_cast<std::size_t>(position_ * sound_->sampleRate));
            if (skip >= sound_->frameCount()) return;
            auto tail = std::make_shared<audio::PcmAudio>();
            tail->sampleRate = sound_->sampleRate;
            tail->channels = sound_->channels;
            tail->samples.assign(
                sound_->samples.begin() + static_cast<std::ptrdiff_t>(skip * sound_->channels),
                sound_->samples.end());
            rest = std::move(tail);
        }
        voice_ = device->makeVoice(rest);
        if (voice_) voice_->play(1.0f);
    }

    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<const audio::PcmAudio> sound_;
    std::unique_ptr<audio::AudioVoice> voice_;
    std::shared_ptr<const ui::Image> current_;
    std::optional<DecodedFrame> upcoming_;
    bool decoderDone_ = false;
    // Media time at the last start or pause.
    double position_ = 0;
    // Run loop time of the last start.
    double startTime_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    core::TimerPtr frameTimer_;
    core::WorkItemPtr endItem_;
};

}  // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::open(const std::filesystem::path& file) {
    std::string error;
    auto decoder = VideoDecoder::open(file, &error);
    if (!decoder) {
        core::defaultLog().error("Cannot play video %{public}@: %{public}@", file.string(), error);
        return nullptr;
    }
    std::shared_ptr<const audio::PcmAudio> sound;
    if (auto pcm = VideoDecoder::decodeAudio(file, &error)) {
        sound = std::make_shared<const audio::PcmAudio>(std::move(*pcm));
    } else {
        core::defaultLog().info("Video %{public}@ plays without sound: %{public}@", file.string(),
                                error);
    }
    return std::make_shared<DecodingVideoPlayer>(std::move(decoder), std::move(sound));
}

std::shared_ptr<VideoPlayer> VideoPlayer::openResource(const core::Bundle& bundle,
                                                       std::string_view name,
                                                       std::string_view extension) {
    auto file = bundle.path(name, extension);
    if (!file) {
        core::defaultLog().error("No video %{public}@.%{public}@ in the bundle", name, extension);
        return nullptr;
    }
    return open(*file);
}

}  // namespace video
