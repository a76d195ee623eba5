/*
 * These tests check a tutorial that teaches one lesson: after a first result, a message and a
 * readout hint invite the user to tap a number. The lesson is started through the run loop, so
 * tests report a result and then let the loop run before looking at the screen. Editing a number,
 * or pressing a key while the lesson shows, finishes the tutorial, which is reported once through
 * a state callback. The last test checks the layout and touch behaviour of the message view on its
 * own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/Tutorial.h"
#include "app/shell/TutorialMessage.h"
#include "keystone/DSType.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"
#include "tests/app/shell/LaunchTestSupport.h"

namespace calc {
namespace {

using test::Journal;
using test::OverlaySystem;

class TutorialTest : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    core::ScopedDateClock clock;
    OverlaySystem system;
    // One copy per reported change, so its size tells how often the tutorial asked to be saved.
    std::vector<TutorialState> saved;

    std::shared_ptr<Tutorial> makeTutorial(TutorialState state = {}) {
        auto tutorial = Tutorial::make(state);
        // The callback refers to the fixture, so a tutorial must not outlive the test that made
        // it.
        tutorial->onStateChanged = [this](TutorialState changed) { saved.push_back(changed); };
        return tutorial;
    }
    // Passes run loop and wall-clock time together.
    void wait(double seconds) {
        // The wall clock moves first, so work that runs on the loop already reads the time at the
        // end of the wait.
        clock.advance(seconds);
        runLoop.loop().advance(seconds);
    }
    // A tutorial whose lesson is on screen; the journal starts empty after it.
    std::shared_ptr<Tutorial> showingLesson() {
        auto tutorial = makeTutorial();
        tutorial->equalsPressed(system);
        runLoop.loop().runDue();
        // An expectation and not an assertion, because gtest's fatal assertions cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(tutorial->currentLesson());
        system.journal->clear();
        return tutorial;
    }
};

TEST_F(TutorialTest, FirstResultShowsTheMessageAndTheHintAtOnce) {
    auto tutorial = makeTutorial();
    tutorial->equalsPressed(system);
    runLoop.loop().runDue();

    EXPECT_EQ(*system.journal, (Journal{"presentOverlay", "setReadoutTapHint on"}));
    ASSERT_EQ(system.overlays.size(), 1u);
    ASSERT_TRUE(tutorial->currentLesson());
    EXPECT_EQ(tutorial->currentLesson()->type, Tutorial::LessonType::editNumber);
    EXPECT_EQ(tutorial->currentLesson()->overlay, system.overlays[0]);
    EXPECT_EQ(tutorial->currentLesson()->overlay->message(), "Tap a number to fix it");
    // Showing the lesson does not finish it, so nothing is saved yet.
    EXPECT_TRUE(saved.empty());
}

TEST_F(TutorialTest, FurtherResultsDoNotStackASecondMessage) {
    auto tutorial = makeTutorial();
    // Twice before the first lesson starts, then again while it shows.
    tutorial->equalsPressed(system);
    tutorial->equalsPressed(system);
    runLoop.loop().runDue();
    tutorial->equalsPressed(system);
    wait(10);
    EXPECT_EQ(system.overlays.size(), 1u);
    // Looks at the view tree as well as the recorded overlays, so a second message is caught
    // either way.
    EXPECT_EQ(system.screen->subviews().size(), 1u);
}

TEST_F(TutorialTest, EditingANumberOrAnyKeyEndsTheLessonForGood) {
    const std::vector<std::pair<const char*, std::function<void(Tutorial&, System&)>>> endings = {
        {"numberEdited", [](Tutorial& t, System& s) { t.numberEdited(s); }},
        {"keyPressed", [](Tutorial& t, System& s) { t.keyPressed(s); }},
    };
    // Both endings share one system, so its overlays and the saved states are cleared per round.
    // The journal is cleared by showingLesson().
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        saved.clear();
        system.overlays.clear();
        auto tutorial = showingLesson();
        // Held here so that the view can still be asked about its place after it has left the
        // screen.
        auto overlay = system.overlays.at(0);

        end(*tutorial, system);
        EXPECT_EQ(*system.journal, (Journal{"setReadoutTapHint off"}));
        EXPECT_FALSE(tutorial->currentLesson());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(saved[0].hasEditedNumber);
        EXPECT_TRUE(tutorial->hasEditedNumber());
        // An exact comparison works because the scoped clock has not moved since the lesson ended.
        EXPECT_EQ(tutorial->lastLessonEndTime(), clock.now().secondsSinceReferenceDate());

        // The message fades out over half a second, then leaves the screen.
        wait(0.25);
        EXPECT_TRUE(overlay->isDescendantOf(system.screen.get()));
        // Together 0.55 seconds, just past the end of the fade.
        wait(0.3);
        EXPECT_FALSE(overlay->isDescendantOf(system.screen.get()));

        // No lesson ever again.
        tutorial->equalsPressed(system);
        wait(5);
        EXPECT_EQ(system.overlays.size(), 1u);
        EXPECT_EQ(saved.size(), 1u);
    }
}

// A key press counts as finishing only while a lesson shows, whereas an edited number always
// counts. No hint was on, so none is switched off.
TEST_F(TutorialTest, KeysWithoutALessonDoNothingAndEditingSavesOnce) {
    auto tutorial = makeTutorial();
    tutorial->keyPressed(system);
    EXPECT_TRUE(system.journal->empty());
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(tutorial->hasEditedNumber());

    // Editing before any lesson still finishes the tutorial, saved once.
    tutorial->numberEdited(system);
    tutorial->numberEdited(system);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].hasEditedNumber);
    EXPECT_TRUE(system.journal->empty());
    tutorial->equalsPressed(system);
    wait(5);
    EXPECT_TRUE(system.overlays.empty());
}

TEST_F(TutorialTest, AFinishedTutorialShowsNothing) {
    // Starts with the lesson already learned. Editing again changes nothing, so nothing is saved
    // either.
    auto tutorial = makeTutorial({.hasEditedNumber = true});
    tutorial->equalsPressed(system);
    tutorial->numberEdited(system);
    wait(5);
    EXPECT_TRUE(system.overlays.empty());
    EXPECT_TRUE(saved.empty());
}

TEST_F(TutorialTest, APendingLessonDiesWithTheTutorial) {
    auto tutorial = makeTutorial();
    tutorial->equalsPressed(system);
    // The lesson is scheduled but has not started. Its work stays on the loop and must do nothing
    // once the tutorial is gone.
    tutorial.reset();
    wait(5);
    EXPECT_TRUE(system.overlays.empty());
}

TEST(TutorialMessageTest, BigOutlinedTextNearTheTopThatTakesNoTouches) {
    auto message = TutorialMessage::make("Tap a number to fix it");
    message->setFrame({0, 0, 390, 844});
    message->layoutIfNeeded();

    const auto& label = *message->label();
    // Centred, within the side insets, wrapped onto even lines.
    EXPECT_NEAR(label.frame().midX(), 195, 1e-9);
    EXPECT_GE(label.frame().minX(), 29);
    EXPECT_DOUBLE_EQ(label.frame().midY(), 210);
    // The font size is 36, so a taller label has wrapped.
    EXPECT_GT(label.frame().height(), 36);  // wraps onto more than one line
    // As narrow as it goes without another line, so the lines come out even.
    EXPECT_GT(label.sizeThatFits({label.frame().width() - 2, 0}).height, label.frame().height());
    EXPECT_EQ(label.numberOfLines(), 0);
    EXPECT_EQ(label.textAlignment(), ui::TextAlignment::center);

    const auto& runs = label.attributedText().runs;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "Tap a number to fix it");
    EXPECT_EQ(runs[0].attributes.font, keystone::DSType::neumaticGothicBold(36));
    EXPECT_EQ(runs[0].attributes.color, ui::Color::white());
    EXPECT_EQ(runs[0].attributes.strokeColor, ui::Color::black());
    EXPECT_EQ(runs[0].attributes.strokeWidth, -2);

    // The first point is the middle of the text and the second lies far below it. Both must miss,
    // so touches reach what is underneath.
    EXPECT_EQ(message->hitTest({195, 210}), nullptr);
    EXPECT_EQ(message->hitTest({10, 800}), nullptr);
}

}  // namespace
}  // namespace calc
