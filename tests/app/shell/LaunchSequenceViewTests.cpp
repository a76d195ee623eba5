/*
 * Plays the launch sequence on a run loop that the tests move by hand: first the video with its
 * skip button, then the intro text, then the end, brought on by a tap or by ten seconds passing.
 * startWith() has to come first, as it builds the view, connects its callbacks to the counters and
 * starts it. After that wait() moves time and tap() sends touches through the window, and the
 * tests read the counters and the view's state. skip() works only while the video's button is
 * there.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/LaunchSequenceView.h"
#include "app/shell/Sounds.h"
#include "keystone/CustomButton.h"
#include "keystone/DSType.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoView.h"
#include "tests/app/shell/LaunchTestSupport.h"

namespace calc {
namespace {

// A one-second video.
const std::filesystem::path kVideo = CALC_VIDEO_FIXTURE;

// Members are built in this order and destroyed in reverse, so the run loop and the recording
// devices are in place before the view exists and outlast it. The haptics recorder must stand
// before the scope object that is built from it.
class LaunchSequenceTest : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    audio::ScopedAudioDevice sound{std::make_shared<audio::RecordingAudioDevice>()};
    std::shared_ptr<core::RecordingFeedbackDevice> haptics =
        std::make_shared<core::RecordingFeedbackDevice>();
    core::ScopedFeedbackDevice scopedHaptics{haptics};
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{390, 844}, 3);
    std::unique_ptr<test::IntroBundle> bundle;
    std::shared_ptr<LaunchSequenceView> view;
    int fadeIns = 0;
    int ends = 0;
    int progressed = 0;

    // A null pointer stands for a bundle without the video.
    void startWith(const std::filesystem::path* video) {
        bundle = std::make_unique<test::IntroBundle>(video);
        view = LaunchSequenceView::make({}, Sounds::make(1));
        view->setFrame({0, 0, 390, 844});
        window->addSubview(view);
        // The callbacks must be set before start(): without a video the fade-in is reported before
        // startWith() returns, and a later assignment would miss it.
        view->onFadeInPrimary = [this] { ++fadeIns; };
        view->onEndSequence = [this] { ++ends; };
        view->onTextProgressed = [this] { ++progressed; };
        view->start();
        window->prepareFrame();
    }
    void wait(double seconds) { runLoop.loop().advance(seconds); }
    void tap(ui::Point p) {
        window->sendTouch(1, ui::TouchPhase::began, p);
        // The finger stays down for 0.05 seconds, so each tap also moves the clock by that much.
        wait(0.05);
        window->sendTouch(1, ui::TouchPhase::ended, p);
    }
    void skip() {
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the next
        // line from using a null button.
        ASSERT_TRUE(view->skipBtn());
        tap(view->skipBtn()->frame().center());
    }
    // Counts over the whole test so far, so a caller interested in one moment compares two
    // readings.
    long selections() const {
        const auto played = haptics->played();
        return std::count(played.begin(), played.end(), "selection");
    }
    bool textShown() const {
        // Exactly 1, so this is false while any of the three labels is still fading in.
        return view->introTexts().at(0)->alpha() == 1 && view->tapToLbl()->alpha() == 1 &&
               view->startLbl()->alpha() == 1;
    }
};

TEST_F(LaunchSequenceTest, TheVideoPlaysFullScreenWithASkipButtonAndTheTextWaits) {
    startWith(&kVideo);
    ASSERT_TRUE(view->videoView());
    EXPECT_EQ(view->subviews().front(), view->videoView());
    EXPECT_EQ(view->videoView()->frame(), view->bounds());
    EXPECT_EQ(view->videoView()->videoGravity(), ui::ContentMode::scaleAspectFill);
    ASSERT_TRUE(view->player());
    EXPECT_TRUE(view->player()->isPlaying());
    EXPECT_EQ(view->videoView()->player(), view->player());

    ASSERT_TRUE(view->skipBtn());
    const ui::Rect skip = view->skipBtn()->frame();
    EXPECT_DOUBLE_EQ(skip.midX(), 195);
    EXPECT_DOUBLE_EQ(skip.maxY(), 844 - 40);

    // The id is -1 while the video plays and 0 once the intro text has its turn.
    EXPECT_EQ(view->currentTextId(), -1);
    EXPECT_EQ(view->introTexts().size(), 1u);
    EXPECT_FALSE(textShown());
    EXPECT_EQ(view->introTexts()[0]->alpha(), 0);
    // The counters only ever rise, so a sum of zero means that none of the callbacks has run.
    EXPECT_EQ(fadeIns + ends + progressed, 0);

    // The intro text inside side margins, "Tap to" just above it and "Start" just below, all
    // of it under the spinning number (the upper third of the screen) and on the screen.
    const ui::Rect intro = view->introTexts()[0]->frame();
    const ui::Rect tapTo = view->tapToLbl()->frame();
    const ui::Rect start = view->startLbl()->frame();
    EXPECT_DOUBLE_EQ(intro.midX(), 195);
    EXPECT_GE(intro.minX(), 28);
    EXPECT_GE(tapTo.minY(), 844 * 0.33);
    EXPECT_LT(tapTo.maxY(), intro.minY());
    EXPECT_GT(tapTo.maxY(), intro.minY() - 40) << "close to the text it begins";
    EXPECT_GT(start.minY(), intro.maxY());
    EXPECT_LT(start.minY(), intro.maxY() + 20) << "close to the text it ends";
    EXPECT_LT(start.maxY(), skip.minY());
    const auto& run = view->introTexts()[0]->attributedText().runs.at(0);
    EXPECT_EQ(run.text, "Play with numbers");
    // The 180-point face with a 144-point line, shrunk in proportion until "numbers" fits the
    // screen's width less its margins (our stand-in face is wider than the compressed original).
    const ui::Font& font = run.attributes.font;
    // Sets the size back to 180 to compare the face alone; the shrunken size is checked
    // separately.
    EXPECT_EQ(font.withSize(180), keystone::DSType::neueMaticCompressedBold(180));
    EXPECT_LT(font.pointSize(), 180);
    EXPECT_GT(font.pointSize(), 100);
    const ui::AttributedString& shown = view->introTexts()[0]->attributedText();
    // At 120 points, for example, the line height would have to be 144 * 120 / 180 = 96.
    EXPECT_NEAR(shown.paragraph.maximumLineHeight / 144, font.pointSize() / 180, 0.01);
    ui::TextLayoutOptions options;
    // The screen less both margins leaves 390 - 56 = 334 points, in which the three words take a
    // line each.
    options.maxWidth = 390 - 2 * 28;
    const ui::TextLayout layout = ui::layoutText(shown, options);
    EXPECT_EQ(layout.lines.size(), 3u);
    EXPECT_LE(layout.size.width, 390 - 2 * 28);
    EXPECT_EQ(view->tapToLbl()->text(), "Tap to");
    EXPECT_EQ(view->startLbl()->text(), "Start");
}

TEST_F(LaunchSequenceTest, SkippingShowsTheTextAndFadesInTheCalculatorOnce) {
    startWith(&kVideo);
    skip();
    EXPECT_FALSE(view->skipBtn());
    EXPECT_FALSE(view->videoView());
    EXPECT_FALSE(view->player());
    EXPECT_EQ(view->currentTextId(), 0);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_EQ(progressed, 1);
    EXPECT_EQ(ends, 0);

    wait(1.0);
    EXPECT_TRUE(textShown());
    // The video's own end, had it kept playing, changes nothing.
    wait(1.5);
    // By now 2.5 seconds have passed since the skip, well beyond the one-second video, and the
    // fade-in has not been reported again.
    EXPECT_EQ(fadeIns, 1);
    EXPECT_EQ(view->currentTextId(), 0);
}

TEST_F(LaunchSequenceTest, ATapDuringTheFirstSecondEndsTheSequenceAtOnce) {
    startWith(&kVideo);
    skip();
    wait(0.5);
    tap({195, 300});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(view->poemTimer());
    // Twice the ten-second limit: neither the timer nor a further tap may report a second end.
    wait(20);
    tap({195, 300});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fadeIns, 1);
}

TEST_F(LaunchSequenceTest, WithoutATapTheSequenceEndsAfterTenSeconds) {
    startWith(&kVideo);
    skip();
    // Read after the skip, so that a selection played by the skip itself isn't taken for the one
    // that goes with the end.
    const long before = selections();
    // The two waits enclose the limit: nothing at 9.9 seconds, the end by 10.1.
    wait(9.9);
    EXPECT_EQ(ends, 0);
    wait(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(selections(), before + 1);
    wait(30);
    EXPECT_EQ(ends, 1);
}

TEST_F(LaunchSequenceTest, TheVideosEndMovesOnWithoutASkip) {
    startWith(&kVideo);
    // Taken from the player, so the waits stay 0.1 seconds either side of the end even if the
    // fixture's length isn't exactly one second.
    const double length = view->player()->duration();
    wait(length - 0.1);
    EXPECT_EQ(view->currentTextId(), -1);
    EXPECT_EQ(fadeIns, 0);
    wait(0.2);
    EXPECT_EQ(view->currentTextId(), 0);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_FALSE(view->skipBtn());
    EXPECT_FALSE(view->videoView());
    // The ten seconds count from the video's end, not from start(); that end already lies up to
    // 0.1 seconds back, so this wait reaches the limit.
    wait(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(LaunchSequenceTest, WithoutTheVideoTheTextShowsAtOnceAndTheSequenceStillEnds) {
    // Must exist before startWith(), during which the missing video is logged.
    core::LogCapture logs;
    startWith(nullptr);
    EXPECT_EQ(logs.messages("launch", core::LogLevel::error).size(), 1u);
    EXPECT_FALSE(view->skipBtn());
    EXPECT_FALSE(view->videoView());
    EXPECT_EQ(view->currentTextId(), 0);
    // No time has passed yet, so the fade-in came from starting the view and not from a timer.
    EXPECT_EQ(fadeIns, 1);
    wait(1);
    EXPECT_TRUE(textShown());
    tap({195, 300});
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace calc
