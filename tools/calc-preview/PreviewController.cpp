/*
 * Puts one theme on screen with a working calculator, in two stages: viewDidLoad gets the theme
 * and starts caching sounds, and build makes the views when that caching calls back. After that,
 * keypad taps, keypad actions and keyboard presses all go through handleKey, which changes
 * calculator_ and picks the answering sound or the shake. Layout can run before build, so it
 * checks that the views exist.
 */
#include "tools/calc-preview/PreviewController.h"

#include "app/display/CameraController.h"
#include "app/display/ThemeSceneNames.h"
#include "app/display/Themes.h"
#include "app/keypad/ReadoutView.h"
#include "app/shell/MainScreenLayout.h"
#include "platform/core/Log.h"

namespace calc::preview {

void PreviewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::black());
    theme_ = Themes().createThemeFromBundle(themeId_);
    // build hands theme_ on without checking it, so a null theme must not get past this point.
    if (!theme_) core::fatal("Theme was nil");
    sounds_ = Sounds::make();
    // The callback holds the controller weakly: if the screen is gone when caching finishes, build
    // is skipped.
    std::weak_ptr<PreviewController> weak = weakAs<PreviewController>();
    sounds_->cacheSounds([weak] {
        if (auto self = weak.lock()) self->build();
    });
}

void PreviewController::build() {
    primaryView_ = PrimaryView::make(
        calculator_, 0.43f,
        [](Calculator& calculator, const ThemePtr& theme) -> std::shared_ptr<Readout> {
            return ReadoutView::make(calculator, false, theme);
        });
    // Index 0 puts the primary view behind the keypad, which is added on top.
    view()->insertSubview(primaryView_, 0);
    keypad_ = KeypadView::make(theme_);
    // Pressing down only makes a sound; the calculator changes later, through onTap or onAction.
    keypad_->onKeyDown = [weakSounds = std::weak_ptr<Sounds>(sounds_)](
                             std::optional<int> digit, std::optional<Operator> op,
                             std::optional<KeypadAction> action) {
        if (auto sounds = weakSounds.lock()) sounds->playKeyDown(digit, op, action);
    };
    view()->addSubview(keypad_);
    primaryView_->setKeypadTopAnchor(keypad_);

    std::weak_ptr<PreviewController> weak = weakAs<PreviewController>();
    // The controller owns the keypad, so a strong reference in its handlers would keep both alive
    // for good.
    keypad_->onTap = [weak](std::optional<int> digit, std::optional<Operator> op) {
        if (auto self = weak.lock())
            self->handleKey(KeyInput{digit, op, std::nullopt, std::nullopt});
    };
    keypad_->onAction = [weak](KeypadAction action) {
        if (auto self = weak.lock()) self->handleKey(KeyInput::ofAction(action));
    };
    std::weak_ptr<PrimaryView> weakPrimary = primaryView_;
    primaryView_->loadTheme(theme_, [weak, weakPrimary](std::optional<PrimaryView::Errors> error) {
        auto self = weak.lock();
        auto primary = weakPrimary.lock();
        if (!self || !primary) return;
        // An error is logged but does not end the callback. The steps below test for a scene, an
        // audio node and animations themselves, so whatever is there still gets used.
        if (error)
            core::defaultLog().error("Theme could not be loaded: %{public}s", self->themeId_);
        if (primary->scene()) {
            if (auto node = primary->scene()->rootNode()->childNode(ThemeSceneNames::kAudioNode)) {
                self->sounds_->attachAudioNode(node);
            }
        }
        if (primary->animations()) primary->animations()->play("intro");
    });
    // The views did not exist in any earlier layout pass, so they get their frames here.
    viewDidLayoutSubviews();
}

void PreviewController::viewDidLayoutSubviews() {
    // As the calculator lays out its screen; there is no menu button here.
    const ui::Rect b = view()->bounds();
    const MainScreenLayout layout = MainScreenLayout::in(b, b.minY());
    // Black unless the layout is wide and the theme has a scene; then the scene's background
    // colour fills the space around the stage.
    scene::Color sky{0, 0, 0, 1};
    if (layout.isWide && theme_ && theme_->mainScene())
        sky = theme_->mainScene()->background()->color;
    view()->setBackgroundColor(ui::Color::rgba(sky.r, sky.g, sky.b, 1));
    if (primaryView_ && primaryView_->frame() != layout.stage) primaryView_->setFrame(layout.stage);
    if (keypad_) keypad_->setFrame(layout.keypad);
}

bool PreviewController::pressesBegan(const std::vector<ui::Press>& presses) {
    bool handled = false;
    for (const ui::Press& press : presses) {
        if (!press.hasKey) continue;
        if (auto input = keyInputFor(press.key)) {
            handleKey(*input);
            handled = true;
        }
    }
    // The base class sees the batch only when none of its presses was used.
    return handled || ui::ViewController::pressesBegan(presses);
}

void PreviewController::play(const PlayerGroupPtr& group) {
    if (sounds_) sounds_->play(group);
}

// Only the first of digit, operator and action that is set counts. If none is, accepted stays true
// and sound stays null, so nothing happens.
void PreviewController::handleKey(const KeyInput& input) {
    if (!sounds_) return;
    bool accepted = true;
    PlayerGroupPtr sound;
    if (input.digit) {
        accepted = calculator_.appendDigit(*input.digit);
        sound = sounds_->numberUpGroup;
    } else if (input.op) {
        accepted = calculator_.addOperator(*input.op);
        // Percentage sounds like a digit key, not like the other operators.
        sound = *input.op == Operator::percentage ? sounds_->numberUpGroup : sounds_->opUpGroup;
    } else if (input.action) {
        switch (*input.action) {
            case KeypadAction::deleteBackward:
                accepted = calculator_.deleteBackward();
                sound = sounds_->deleteUpGroup;
                break;
            case KeypadAction::negate:
                accepted = calculator_.negate();
                sound = sounds_->numberUpGroup;
                break;
            case KeypadAction::decimalSeparator:
                accepted = calculator_.appendDecimalSeparator();
                sound = sounds_->numberUpGroup;
                break;
            case KeypadAction::clear:
                calculator_.reset();
                sound = sounds_->clearUpGroup;
                break;
            case KeypadAction::closeGroup: {
                const ExpressionGroup& group = calculator_.group();
                // The order matters: closeGroup changes the tree, so it runs only when the group
                // is neither evaluated nor out of range. Success is silent, as no sound is set.
                accepted =
                    !group.isEvaluated && !group.outOfRange.outOfRange && group.tree->closeGroup();
                break;
            }
            case KeypadAction::equals:
                accepted = calculator_.equals();
                sound = sounds_->equalsUpGroup;
                break;
        }
    }
    // A refused key shakes the keypad and plays the shake sound in place of the one chosen above.
    if (!accepted) {
        if (keypad_) CameraController::shake(*keypad_);
        play(sounds_->shakeGroup);
        return;
    }
    if (sound) play(sound);
}

}  // namespace calc::preview
