/*
 * Drives buttons, a menu button, a launch view, a badge and a settings row through a simulated
 * window and checks their geometry, colours, click counts and haptic events. Touches enter through
 * the window, reach a control by their position and show up as a changed counter or a recorded
 * event. Time passes when a test advances the run loop, so fades and deferred decoding can be
 * examined at chosen moments. Views have to be placed and laid out before their frames are read or
 * touches are sent to them. The picture lookup tests at the end need no window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keystone/CustomButton.h"
#include "keystone/DSColor.h"
#include "keystone/HapticsManager.h"
#include "keystone/LabelWithStretchBg.h"
#include "keystone/LaunchView.h"
#include "keystone/MenuButton.h"
#include "keystone/Pictures.h"
#include "keystone/SettingsListRow.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RecordingAddressOpener.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/support/ScopedSwitch.h"

namespace keystone {
namespace {

// Member order matters here: C++ destroys members in reverse, so the window goes first, while the
// run loop and the haptics device are still installed. Keep new members that own views below
// runLoop_.
class ControlsTest : public ::testing::Test {
protected:
    core::RunLoop& loop() { return runLoop_.loop(); }
    void down(ui::Point p) { window->sendTouch(1, ui::TouchPhase::began, p); }
    void move(ui::Point p) { window->sendTouch(1, ui::TouchPhase::moved, p); }
    void up(ui::Point p) { window->sendTouch(1, ui::TouchPhase::ended, p); }
    // The 0.05 seconds between press and release give the loop a turn while the finger is down, so
    // work started by the press can run before the release arrives.
    void tap(ui::Point p) {
        down(p);
        loop().advance(0.05);
        up(p);
    }

    // A button at (100, 100), 120 x 54, in the window, counting its clicks.
    std::shared_ptr<CustomButton> placedButton(CustomButton::Options options = {}) {
        // Overrides any width the caller put in the options. The height is left alone, and the
        // frame below sets both sizes explicitly anyway.
        options.width = 120;
        auto button = CustomButton::make(std::move(options));
        button->setFrame({100, 100, 120, 54});
        window->addSubview(button);
        // The handler captures the fixture, so a button from here must not be clicked after the
        // test has ended.
        button->onClick = [this](CustomButton&) { ++clicks; };
        // Lays the button out now, so that a test can send touches straight after this call.
        window->prepareFrame();
        return button;
    }

    ::test::ScopedSwitch<&HapticsManager::isEnabled, &HapticsManager::setEnabled> hapticsSwitch_;
    core::ScopedRunLoop runLoop_;
    std::shared_ptr<core::RecordingFeedbackDevice> haptics_ =
        std::make_shared<core::RecordingFeedbackDevice>();
    // Takes haptics_ in its initializer, so it has to be declared after it. From then on the
    // controls' feedback lands in haptics_->events.
    core::ScopedFeedbackDevice scopedHaptics_{haptics_};
    // The scale of 3 is not arbitrary: the launch view tests expect a splash decoded at that
    // scale.
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{390, 844}, 3);
    int clicks = 0;
};

// Ends with the switch off, while other tests expect ticks to be recorded. It depends on
// hapticsSwitch_ to put the old value back when tests share a process.
TEST_F(ControlsTest, HapticsSwitchStartsOn) {
    EXPECT_TRUE(HapticsManager::isEnabled());
    HapticsManager::setEnabled(false);
    EXPECT_FALSE(HapticsManager::isEnabled());
}

TEST_F(ControlsTest, ClickInside) {
    auto button = placedButton();
    // Set before the press, because the press is what applies the scale to the inner button.
    button->selectedScaleFactor = 0.95;
    // This is the centre of the placed button: 100 + 120 / 2 = 160 and 100 + 54 / 2 = 127. Most
    // touches on it in these tests use the same point.
    down({160, 127});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->btn()->transform(), ui::AffineTransform::scale(0.95, 0.95));
    EXPECT_EQ(button->btn()->alpha(), 0.7);
    // The press ticks once and then prepares the device for the tick that the release will want.
    // The order in the list is part of the check.
    EXPECT_EQ(haptics_->events, (std::vector<std::string>{"selection", "prepare selection"}));
    up({160, 127});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->btn()->transform().isIdentity());
    EXPECT_EQ(button->btn()->alpha(), 1);
    EXPECT_EQ(clicks, 1);
    // played() leaves out the prepare entries, so what remains is one tick for the press and one
    // for the release.
    EXPECT_EQ(haptics_->played(), (std::vector<std::string>{"selection", "selection"}));
}

// Both cases run on the same button and clicks is not reset between them, so a click from the
// first case would also fail the second.
TEST_F(ControlsTest, ReleaseOutsideOnlyEndsTheHighlight) {
    auto button = placedButton();
    struct Case {
        const char* name;
        ui::Point release;
    };
    const Case cases[] = {
        // Far away: the platform button reports a release outside.
        {"far", {160, 600}},
        // Just beyond the edge: the platform button still calls it inside, the click needs the
        // view itself.
        {"near", {230, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the ticks of the previous case; otherwise the second pass would find four instead
        // of two.
        haptics_->events.clear();
        down({160, 127});
        // The finger travels before it lifts. The near point, x = 230, lies 10 points past the
        // right edge at 220, while the far one is hundreds of points below.
        move(c.release);
        up(c.release);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(button->btn()->alpha(), 1);
        EXPECT_EQ(clicks, 0);
        // The release tick belongs to the end of the highlight, not to the click, so it plays even
        // though nothing was clicked.
        EXPECT_EQ(haptics_->played(), (std::vector<std::string>{"selection", "selection"}));
    }
}

TEST_F(ControlsTest, CancelEndsTheHighlight) {
    auto button = placedButton();
    down({160, 127});
    // Ends the touch without an ended phase, which is how the system takes a touch away. The
    // highlight must still be cleared, or the button would stay pressed.
    window->cancelAllTouches();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(clicks, 0);
}

// Covers two separate ways to refuse touches: disable(), which can also dim the view, and
// ignoreTouchEvents, which leaves an enabled button looking normal.
TEST_F(ControlsTest, DisabledOrIgnoringButtonsTakeNoPress) {
    auto button = placedButton();
    button->disable();
    EXPECT_TRUE(button->isDisabled());
    EXPECT_EQ(button->alpha(), 0.4);
    tap({160, 127});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(clicks, 0);
    // Even the press tick is absent, so the refusal happens before any feedback and not just
    // before the click.
    EXPECT_TRUE(haptics_->events.empty());

    button->enable();
    EXPECT_EQ(button->alpha(), 1);
    tap({160, 127});
    EXPECT_EQ(clicks, 1);

    // Undimmed disabling keeps alpha at 1, so alpha can't be used to tell whether a button is
    // disabled.
    button->disable(/*dimmed=*/false);
    EXPECT_EQ(button->alpha(), 1);
    button->enable();
    button->ignoreTouchEvents = true;
    // The successful tap above left its ticks in the list; they must go before the list can show
    // that this tap was silent.
    haptics_->events.clear();
    tap({160, 127});
    // Still 1 from the tap made while the button was enabled, so the ignored tap added nothing.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(haptics_->events.empty());
}

TEST_F(ControlsTest, HapticsSwitchOffSilencesTicksOnly) {
    auto button = placedButton();
    // Switched off after the button was made, so the switch has to take effect on existing buttons
    // and not just on new ones.
    HapticsManager::setEnabled(false);
    down({160, 127});
    EXPECT_TRUE(button->isHighlighted());
    up({160, 127});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(haptics_->events.empty());
}

// Shows how an image view gets its size: an explicit image size wins, then the button's width,
// then a default width of 100. The height falls back to the button's 54.
TEST_F(ControlsTest, ImageViewSizes) {
    auto picture = frameworkPicture("icon-close");
    ASSERT_NE(picture, nullptr);
    struct Case {
        const char* name;
        std::optional<double> width;
        std::optional<double> imageWidth;
        std::optional<double> imageHeight;
        ui::Size expected;
    };
    const Case cases[] = {
        {"nothing given", std::nullopt, std::nullopt, std::nullopt, {100, 54}},
        {"button width", 200, std::nullopt, std::nullopt, {200, 54}},
        {"image size", 200, 32, 30, {32, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomButton::Options options;
        options.width = c.width;
        options.imageWidth = c.imageWidth;
        options.imageHeight = c.imageHeight;
        options.images = {picture, picture};
        auto button = CustomButton::make(std::move(options));
        EXPECT_EQ(button->intrinsicContentSize().height, 54);
        // Without a width in the options the button reports no intrinsic width and leaves that
        // choice to its surroundings.
        EXPECT_EQ(button->intrinsicContentSize().width,
                  c.width.value_or(ui::View::kNoIntrinsicMetric));
        // The 240-point frame differs from every width in the table, so the images can't get their
        // expected sizes by simply filling the button.
        button->setFrame({0, 0, 240, 54});
        button->layoutIfNeeded();
        ASSERT_EQ(button->imageViews().size(), 2u);
        for (const auto& view : button->imageViews()) {
            EXPECT_EQ(view->superview(), button->btn().get());
            // Both image views share one centre and lie on top of each other. For the 32 x 30 case
            // the frame starts at 120 - 16 = 104 and 27 - 15 = 12.
            EXPECT_EQ(view->frame(), ui::Rect::centeredAt({120, 27}, c.expected));
        }
        EXPECT_EQ(button->btn()->frame(), button->bounds());
    }
}

TEST_F(ControlsTest, BadgeHangsFromTheTopNextToTheCentre) {
    auto badge = std::make_shared<ui::View>();
    badge->setIntrinsicContentSize({28, 20});
    CustomButton::Options options;
    options.width = 72;
    options.height = 72;
    options.badge = badge;
    options.badgeOffset = -12;
    auto button = CustomButton::make(std::move(options));
    button->setFrame({0, 0, 72, 72});
    button->layoutIfNeeded();
    EXPECT_EQ(badge->superview(), button->btn().get());
    // The offset places the badge's right edge relative to the button's centre: 36 - 12 = 24. Its
    // width of 28 then puts the left edge at -4, so it sticks out of the button by 4 points. The
    // top stays 4 points down.
    EXPECT_EQ(badge->frame(), ui::Rect(36 - 12 - 28, 4, 28, 20));
}

// The inner button carries the title, images and content, while the outer view offers the setters.
// The checks therefore read most results from btn().
TEST_F(ControlsTest, TitleTintAndContent) {
    auto picture = frameworkPicture("icon-close");
    CustomButton::Options options;
    options.images = {picture, picture};
    auto button = CustomButton::make(std::move(options));
    button->setTitle("Wear it", ui::ContentHorizontalAlignment::leading);
    EXPECT_EQ(button->btn()->currentTitle(), "Wear it");
    EXPECT_EQ(button->btn()->titleLabel()->font().name(), "JetBrainsMono-Regular");
    EXPECT_EQ(button->btn()->titleLabel()->font().pointSize(), 14);
    EXPECT_EQ(button->btn()->contentHorizontalAlignment, ui::ContentHorizontalAlignment::leading);

    const ui::Color red = ui::Color::rgba(1, 0, 0);
    const ui::Color blue = ui::Color::rgba(0, 0, 1);
    button->tintImageViews(red);
    // Tinting by index must come after tinting them all, since the later call wins for that image.
    button->tintImageView(1, blue);
    button->tintImageView(2, blue);  // out of range: ignored
    EXPECT_EQ(button->imageViews()[0]->tintColor(), red);
    EXPECT_EQ(button->imageViews()[1]->tintColor(), blue);

    auto other = frameworkPicture("button-menu");
    // Replaces the first image and leaves the second one as it was.
    button->setImage(other);
    EXPECT_EQ(button->imageViews()[0]->image(), other);
    EXPECT_EQ(button->imageViews()[1]->image(), picture);

    auto content = std::make_shared<ui::View>();
    button->setContentView(content);
    button->setFrame({0, 0, 100, 54});
    button->layoutIfNeeded();
    EXPECT_EQ(content->superview(), button->btn().get());
    EXPECT_EQ(content->frame(), button->btn()->bounds());
}

// alpha() is the target and changes at once, while presentation().alpha is what is on screen and
// catches up over time. Several checks below depend on that difference.
TEST_F(ControlsTest, Fades) {
    auto button = placedButton();
    button->fade(0.3);
    EXPECT_EQ(button->alpha(), 0.3);
    EXPECT_EQ(button->presentation().alpha, 1);
    // After 0.25 seconds the fade is still under way. The next step brings the total to 0.55, by
    // which time it must have arrived.
    loop().advance(0.25);
    EXPECT_GT(button->presentation().alpha, 0.3);
    EXPECT_LT(button->presentation().alpha, 1);
    loop().advance(0.3);
    EXPECT_EQ(button->presentation().alpha, 0.3);

    bool faded = false;
    // The completion waits for the animation: it has not run after 0.45 seconds but has after
    // 0.55. It writes to a local variable, so it must have run or been cancelled before the test
    // ends.
    button->fadeOut([&] { faded = true; });
    EXPECT_EQ(button->alpha(), 0);
    loop().advance(0.45);
    EXPECT_FALSE(faded);
    loop().advance(0.1);
    EXPECT_TRUE(faded);

    // A delayed fade-out waits as a work item; fading in cancels it.
    button->fade(1);
    // Lets the fade-in finish, so the next part starts from a fully visible button.
    loop().advance(0.6);
    faded = false;
    button->fadeOut([&] { faded = true; }, 2);
    ASSERT_NE(button->fadeOutWorkItem(), nullptr);
    loop().advance(1);
    button->fade(1);
    EXPECT_EQ(button->fadeOutWorkItem(), nullptr);
    // Four seconds have now passed since the delayed fade-out was asked for, well beyond its delay
    // of 2, so a surviving work item would have run.
    loop().advance(3);
    EXPECT_FALSE(faded);
    EXPECT_EQ(button->alpha(), 1);

    // Left alone, it fades out after the delay.
    button->fadeOut([&] { faded = true; }, 2);
    // The delay has just ended: the target is already 0 and the work item is gone, but the
    // animation is still running, so the completion needs the further half second below.
    loop().advance(2.1);
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_EQ(button->fadeOutWorkItem(), nullptr);
    loop().advance(0.5);
    EXPECT_TRUE(faded);
}

TEST_F(ControlsTest, LoadingSpinner) {
    auto button = placedButton();
    button->setTitle("Send");
    auto content = std::make_shared<ui::View>();
    button->setContentView(content);
    button->setLoading(true, ui::Color::black());
    auto spinner = button->spinner();
    ASSERT_NE(spinner, nullptr);
    // Asking again while loading must keep the spinner that is there, not stack a second one or
    // restart it.
    button->setLoading(true, ui::Color::black());
    EXPECT_EQ(button->spinner(), spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->color(), ui::Color::black());
    // Title and content are hidden through their alpha and stay in the button, so ending the
    // loading state can simply show them again.
    EXPECT_EQ(button->btn()->titleLabel()->alpha(), 0);
    EXPECT_EQ(content->alpha(), 0);
    window->prepareFrame();
    // The centre is in the button's own coordinates, half of 120 x 54, which puts the spinner's
    // origin at (50, 17).
    EXPECT_EQ(spinner->frame(), ui::Rect::centeredAt({60, 27}, {20, 20}));

    button->setLoading(false);
    EXPECT_EQ(button->spinner(), nullptr);
    // The local pointer keeps the old spinner alive, which makes it possible to see that it was
    // really taken out of the view tree.
    EXPECT_EQ(spinner->superview(), nullptr);
    EXPECT_EQ(button->btn()->titleLabel()->alpha(), 1);
    EXPECT_EQ(content->alpha(), 1);

    button->setLoading(true, ui::Color::white(), /*centered=*/false);
    window->prepareFrame();
    // Uncentred, the spinner moves to the left edge but stays centred vertically: (54 - 20) / 2 =
    // 17.
    EXPECT_EQ(button->spinner()->frame(), ui::Rect(0, 17, 20, 20));
}

TEST_F(ControlsTest, Factories) {
    auto outlined = CustomButton::outlined(44);
    EXPECT_EQ(outlined->intrinsicContentSize().height, 44);
    EXPECT_EQ(outlined->borderWidth(), 1);
    EXPECT_EQ(outlined->borderColor(), ui::Color::white());

    auto primary = CustomButton::primary();
    EXPECT_EQ(primary->intrinsicContentSize().height, 54);
    EXPECT_EQ(primary->borderWidth(), 0);
    auto background = primary->btn()->backgroundImage(ui::control_state::kNormal);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->name(), "buttonPrimaryRound54");
    // A template image takes its colour from the tint. Together with the 20-point caps at the left
    // and right, one small picture can serve any button width without distorting its round ends.
    EXPECT_TRUE(background->isTemplate());
    EXPECT_TRUE(background->isResizable());
    EXPECT_EQ(background->capInsets(), (ui::EdgeInsets{0, 20, 0, 20}));

    auto opener = std::make_shared<core::RecordingAddressOpener>();
    // Must be in place before the tap. The link's address is then recorded by the opener instead
    // of being opened.
    core::ScopedAddressOpener scopedOpener(opener);
    auto link = CustomButton::link("Guide", "https://maker.example/guide");
    EXPECT_EQ(link->intrinsicContentSize().height, 54);
    EXPECT_EQ(link->btn()->currentTitle(), "-> Guide <-");
    EXPECT_EQ(link->btn()->titleLabel()->font().pointSize(), 14);
    link->setFrame({0, 0, 200, 54});
    window->addSubview(link);
    window->prepareFrame();
    tap({100, 27});
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://maker.example/guide"});
}

TEST_F(ControlsTest, MenuButtonWithoutPictures) {
    // The two numbers are the alphas for the shown and the hidden state. The button starts out
    // hidden, at 0.001.
    auto menu = MenuButton::make(1, 0.001);
    int opened = 0;
    menu->onClick = [&] { ++opened; };
    EXPECT_EQ(menu->intrinsicContentSize(), (ui::Size{60, 60}));
    EXPECT_EQ(menu->mainImage()->name(), "button-menu");
    EXPECT_TRUE(menu->mainImage()->isTemplate());
    // With no background the main picture is the sole image view, so it has index 0. Code that
    // tints by position must ask for the index instead of assuming it.
    EXPECT_EQ(menu->backgroundImageIndex(), std::nullopt);
    EXPECT_EQ(menu->foregroundImageIndex(), 0u);
    auto& button = *menu->settingsButton();
    ASSERT_EQ(button.imageViews().size(), 1u);
    EXPECT_EQ(button.alpha(), 0.001);

    menu->setFrame({300, 40, 60, 60});
    window->addSubview(menu);
    window->prepareFrame();
    EXPECT_EQ(button.frame(), ui::Rect(0, 0, 60, 60));
    // The picture is 40 points square and centred in the 60-point button, which leaves (60 - 40) /
    // 2 = 10 on each side.
    EXPECT_EQ(button.imageViews()[0]->frame(), ui::Rect(10, 10, 40, 40));

    const ui::Color yellow = ui::Color::rgba(1, 1, 0);
    menu->setColors(yellow, ui::Color::black());
    EXPECT_EQ(button.imageViews()[0]->tintColor(), yellow);

    menu->fadeIn();
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(button.alpha(), 1);
    loop().advance(0.6);
    tap({330, 70});
    EXPECT_EQ(opened, 1);

    // Faded out to 0.001 it stays in place, unhidden.
    menu->fadeOut();
    EXPECT_EQ(button.alpha(), 0.001);
    loop().advance(0.35);
    EXPECT_FALSE(menu->isHidden());
}

TEST_F(ControlsTest, MenuButtonWithBackgroundHidesAtZero) {
    auto background = frameworkPicture("menu-skin-highlight");
    // A null main picture falls back to the standard menu picture, while the given background goes
    // in beneath it as image 0 and moves the main one to index 1.
    auto menu = MenuButton::make(0.8, 0, nullptr, background);
    EXPECT_EQ(menu->backgroundImageIndex(), 0u);
    EXPECT_EQ(menu->foregroundImageIndex(), 1u);
    auto& button = *menu->settingsButton();
    ASSERT_EQ(button.imageViews().size(), 2u);
    EXPECT_TRUE(button.imageViews()[0]->image()->isTemplate());
    EXPECT_EQ(button.imageViews()[1]->image()->name(), "button-menu");

    const ui::Color red = ui::Color::rgba(1, 0, 0);
    const ui::Color blue = ui::Color::rgba(0, 0, 1);
    menu->setColors(red, blue);
    EXPECT_EQ(button.imageViews()[0]->tintColor(), blue);
    EXPECT_EQ(button.imageViews()[1]->tintColor(), red);
    // An absent foreground colour means "leave it", so image 1 keeps its earlier red while the
    // background changes from blue to red.
    menu->setColors(std::nullopt, red);
    EXPECT_EQ(button.imageViews()[1]->tintColor(), red);
    EXPECT_EQ(button.imageViews()[0]->tintColor(), red);

    menu->fadeIn();
    loop().advance(0.6);
    EXPECT_EQ(button.presentation().alpha, 0.8);
    menu->fadeOut();
    loop().advance(0.2);
    // Hiding waits for the fade: the menu is still unhidden after 0.2 seconds and hidden after
    // 0.35. Hiding at once would cut the animation off.
    EXPECT_FALSE(menu->isHidden());
    loop().advance(0.15);
    EXPECT_TRUE(menu->isHidden());
    menu->fadeIn();
    // Fading in has to unhide the view immediately, or the animation would run unseen.
    EXPECT_FALSE(menu->isHidden());
}

TEST_F(ControlsTest, LaunchViewShowsTheSplashAtItsWindowsScale) {
    auto launch = std::make_shared<LaunchView>();
    EXPECT_EQ(launch->splashImage()->image(), nullptr) << "nothing decoded before a window";
    window->addSubview(launch);
    EXPECT_EQ(launch->splashImage()->image(), nullptr) << "decoded in the next turn";
    // Runs the decode that was put off when the view entered the window. Without this turn the
    // image would still be null.
    loop().runDue();
    ASSERT_NE(launch->splashImage()->image(), nullptr);
    EXPECT_EQ(launch->splashImage()->image()->name(), "Tuffet-Launch");
    EXPECT_EQ(launch->splashImage()->image()->scale(), 3);
    EXPECT_EQ(launch->splashImage()->contentMode(), ui::ContentMode::scaleAspectFill);
    launch->setFrame({0, 0, 390, 844});
    launch->layoutIfNeeded();
    EXPECT_EQ(launch->splashImage()->frame(), launch->bounds());

    auto sharpness2 = std::make_shared<ui::Window>(ui::Size{390, 844}, 2);
    // Adding the view to a second window moves it there, and the splash is decoded again to suit
    // the new scale of 2.
    sharpness2->addSubview(launch);
    loop().runDue();
    ASSERT_NE(launch->splashImage()->image(), nullptr);
    EXPECT_EQ(launch->splashImage()->image()->scale(), 2);
}

TEST_F(ControlsTest, LaunchViewTakenAwayInItsFirstTurnDecodesNothing) {
    auto launch = std::make_shared<LaunchView>();
    window->addSubview(launch);
    // The decode is already queued at this point. When its turn comes it must notice that the view
    // has no window any more.
    launch->removeFromSuperview();
    loop().runDue();
    EXPECT_EQ(launch->splashImage()->image(), nullptr);

    // Back in a window, the picture comes with the next turn.
    window->addSubview(launch);
    loop().runDue();
    EXPECT_NE(launch->splashImage()->image(), nullptr);
}

TEST_F(ControlsTest, LaunchViewPutsOnASplashThatComesLater) {
    // Lists the splash files as belonging to a package that has not arrived. This must be set up
    // before the view enters the window, as that is when it first looks for the picture.
    core::ScopedBundleAvailability availability(
        std::make_shared<core::BundleAvailability>(std::vector<std::string>{
            "pictures/Tuffet-Launch@3x.png", "pictures/Tuffet-Launch@2x.png"}));
    auto launch = std::make_shared<LaunchView>();
    window->addSubview(launch);
    loop().runDue();
    EXPECT_EQ(launch->splashImage()->image(), nullptr);
    // The arrival only triggers the work; the image appears after the following loop turn, without
    // the view being moved or added again.
    core::BundleAvailability::shared()->laterPackageArrived();
    loop().runDue();
    ASSERT_NE(launch->splashImage()->image(), nullptr);
    EXPECT_EQ(launch->splashImage()->image()->scale(), 3);
}

TEST_F(ControlsTest, BadgeStretchesAroundItsLabel) {
    LabelWithStretchBg badge(frameworkPicture("badge-yellow"), {0, 12, 0, 12});
    ASSERT_NE(badge.image(), nullptr);
    EXPECT_TRUE(badge.image()->isTemplate());
    EXPECT_TRUE(badge.image()->isResizable());
    EXPECT_EQ(badge.image()->capInsets(), (ui::EdgeInsets{0, 12, 0, 12}));
    EXPECT_FALSE(badge.clipsToBounds());
    EXPECT_FALSE(badge.isUserInteractionEnabled());

    badge.label()->setText("NEW");
    ui::Size text = badge.label()->intrinsicContentSize();
    // An empty label would make the size check below pass without proving that the badge grows
    // with its text.
    ASSERT_GT(text.width, 0);
    // The label gets 20 points of extra width in total and the height is fixed. A text 22 points
    // wide would give a badge of 42 x 20.
    EXPECT_EQ(badge.intrinsicContentSize(), (ui::Size{text.width + 20, 20}));
    badge.setFrame({{0, 0}, badge.intrinsicContentSize()});
    badge.layoutIfNeeded();
    EXPECT_NEAR(badge.label()->frame().midX(), badge.bounds().midX(), 1e-9);
    // The label sits half a point below the middle, at 10.5 in a badge 20 points high. The
    // tolerance absorbs rounding from the fractional text width.
    EXPECT_NEAR(badge.label()->frame().midY(), badge.bounds().midY() + 0.5, 1e-9);
}

TEST_F(ControlsTest, SettingsListRow) {
    const ui::Color gray70 = DSColor::color(DSColor::Palette::gray70);
    const ui::Color gray90 = DSColor::color(DSColor::Palette::gray90);
    SettingsListRow::Content content;
    content.image = frameworkPicture("menu-icon-guide");
    content.title = "Guide";
    content.rightText = "v2.3";
    content.rightImage = frameworkPicture("icon-close");
    content.showSpinner = true;
    auto row = SettingsListRow::make(content);
    int taps = 0;
    row->onTap = [&] { ++taps; };
    row->setFrame({0, 100, 390, 56});
    window->addSubview(row);
    window->prepareFrame();

    EXPECT_EQ(row->backgroundColor(), gray90);
    EXPECT_EQ(row->separator()->backgroundColor(), gray70);
    // Contents start at the row's edges (the section group pads it); the separator runs
    // under the title.
    EXPECT_EQ(row->separator()->frame(), ui::Rect(40, 55, 350, 1));
    EXPECT_EQ(row->icon()->frame(), ui::Rect(0, 12, 32, 32));
    EXPECT_EQ(row->titleLabel()->text(), "Guide");
    EXPECT_EQ(row->accessibilityLabel, "Guide");
    EXPECT_EQ(row->titleLabel()->textColor(), ui::Color::white());
    EXPECT_EQ(row->titleLabel()->frame().minX(), 40);
    EXPECT_EQ(row->spinner()->frame(), ui::Rect(370, 18, 20, 20));
    EXPECT_TRUE(row->spinner()->isAnimating());
    // Contents on the right are placed from the edge inwards: the spinner starts at 390 - 20 =
    // 370, then a gap of 8 and the 24-point icon give 370 - 8 - 24 = 338.
    EXPECT_EQ(row->rightIcon()->frame(), ui::Rect(338, 16, 24, 24));
    EXPECT_EQ(row->rightLabel()->text(), "v2.3");
    EXPECT_LT(row->rightLabel()->frame().maxX(), 338);
    // Title and right text must not overlap, so the title has to end before the right label
    // begins.
    EXPECT_LT(row->titleLabel()->frame().maxX(), row->rightLabel()->frame().minX());

    tap({200, 128});
    EXPECT_EQ(taps, 1);

    content.isLast = true;
    content.showSpinner = false;
    content.rightText.reset();
    auto last = SettingsListRow::make(content);
    // The last row keeps its separator view but paints it in the row's own background colour, so
    // it can't be seen and the layout stays the same.
    EXPECT_EQ(last->separator()->backgroundColor(), gray90);
    // Optional parts that the content leaves out are not created, so callers must expect null
    // here.
    EXPECT_EQ(last->spinner(), nullptr);
    EXPECT_EQ(last->rightLabel(), nullptr);
}

TEST(Pictures, MissingPicturesAreNullAndLogged) {
    core::LogCapture logs;
    EXPECT_EQ(appPicture("no-such-picture"), nullptr);
    EXPECT_EQ(logs.count("Picture no-such-picture is missing"), 1u);
    EXPECT_NE(appPicture("button-7"), nullptr);
    // Compares pointers, so a repeated lookup has to hand back the same picture object, not an
    // equal copy.
    EXPECT_EQ(appPicture("button-7"), appPicture("button-7"));
    // App and framework pictures are looked up separately: a name found in one is not found
    // through the other.
    EXPECT_EQ(frameworkPicture("button-7"), nullptr);
}

TEST(PicturesDeathTest, RequiredPictureStopsTheProgram) {
    // The threadsafe style runs the child as a fresh process instead of a bare fork, so threads
    // that exist in this one can't disturb it.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(requiredAppPicture("no-such-picture"), "Missing picture no-such-picture");
}

}  // namespace
}  // namespace keystone
