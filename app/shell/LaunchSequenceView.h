#pragma once

// The first-run intro shown full screen: the intro video with a skip button, then the large
// "play_with_numbers" line between "tap_to" and "start"; a tap, or ten seconds without one,
// ends it. It owns its labels, the video view, the skip button and the step timer; what the
// calculator does meanwhile and who dismisses the view are left to its owner (the first-run
// state) through onFadeInPrimary and onEndSequence.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FeedbackGenerators.h"
#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {
class GestureRecognizer;
class ViewController;
}  // namespace ui

namespace video {
class VideoPlayer;
class VideoView;
}  // namespace video

namespace keystone {
class CustomButton;
}  // namespace keystone

namespace calc {

class Sounds;

class LaunchSequenceView : public ui::View {
public:
    enum class Mode { firstRun };

    // Name and extension of the intro video in the bundle.
    static constexpr const char* kVideoName = "FirstLaunchIntro";
    static constexpr const char* kVideoExtension = "mp4";
    // Seconds each intro text waits for a tap before the sequence moves on.
    static constexpr double kPoemInterval = 10;
    // String table keys: the intro text, the words above and below it, the skip button.
    static constexpr const char* kIntroTextKey = "play_with_numbers";
    static constexpr const char* kTapToKey = "tap_to";
    static constexpr const char* kStartKey = "start";
    static constexpr const char* kSkipKey = "skip";
    static constexpr std::array<const char*, 4> kStringKeys = {kIntroTextKey, kTapToKey, kStartKey,
                                                               kSkipKey};

    // Builds the labels (hidden until the video is over). viewController is the controller
    // the sequence is shown for; sounds are kept for the view's lifetime.
    static std::shared_ptr<LaunchSequenceView> make(
        std::weak_ptr<ui::ViewController> viewController, std::shared_ptr<Sounds> sounds,
        Mode mode = Mode::firstRun);
    LaunchSequenceView(core::Passkey<LaunchSequenceView>,
                       std::weak_ptr<ui::ViewController> viewController,
                       std::shared_ptr<Sounds> sounds, Mode mode);
    ~LaunchSequenceView() override;

    // The intro text has appeared; the calculator may start to show.
    std::function<void()> onFadeInPrimary;
    // The intro is over.
    std::function<void()> onEndSequence;
    // A further intro text was shown.
    std::function<void()> onTextProgressed;

    // Plays the intro video with its skip button. Without a playable video it goes straight on
    // to the intro text.
    void start();

    // The skip button's click and the video's end: removes the video, adds the tap recognizer
    // and shows the intro text.
    void endVideo();
    // Steps to the next intro text, or ends the sequence after the last one.
    void advance();

    Mode mode() const { return mode_; }
    int currentTextId() const { return currentTextId_; }
    bool isVideoPlaying() const { return videoPlaying_; }
    const std::shared_ptr<ui::Label>& tapToLbl() const { return tapToLbl_; }
    const std::shared_ptr<ui::Label>& startLbl() const { return startLbl_; }
    const std::vector<std::shared_ptr<ui::Label>>& introTexts() const { return introTexts_; }
    // Present while the video plays.
    const std::shared_ptr<keystone::CustomButton>& skipBtn() const { return skipBtn_; }
    const std::shared_ptr<video::VideoView>& videoView() const { return videoView_; }
    const std::shared_ptr<video::VideoPlayer>& player() const { return player_; }
    const core::TimerPtr& poemTimer() const { return poemTimer_; }
    const std::shared_ptr<Sounds>& sounds() const { return sounds_; }

    void layoutSubviews() override;

private:
    void build();
    void onVideoEnd();
    void onTap(ui::GestureRecognizer& recognizer);
    std::weak_ptr<LaunchSequenceView> weakSelf();

    Mode mode_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::shared_ptr<Sounds> sounds_;
    std::shared_ptr<ui::Label> tapToLbl_;
    std::shared_ptr<ui::Label> startLbl_;
    std::vector<std::shared_ptr<ui::Label>> introTexts_;
    // The share of its size the intro text is shown at, so its widest word fits.
    double introFit_ = 1;
    core::SelectionFeedbackGenerator generator_;
    int currentTextId_ = -1;
    core::TimerPtr poemTimer_;
    std::shared_ptr<video::VideoPlayer> player_;
    std::shared_ptr<video::VideoView> videoView_;
    std::shared_ptr<keystone::CustomButton> skipBtn_;
    std::shared_ptr<ui::GestureRecognizer> tapRecognizer_;
    bool videoPlaying_ = false;
};

}  // namespace calc
