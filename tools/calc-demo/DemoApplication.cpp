/*
 * Runs a one-screen demo in which touches and key presses lead to the same few actions on a tap
 * counter, a label and a spinning cube. The application creates the controller at launch and keeps
 * it, so that the state dump and the closing log line can read the counter and label later. Views
 * are built once on load and placed on each layout pass, which relies on them existing. Changes to
 * the label's text after loading go through showText, which also plays the pop.
 */
#include "tools/calc-demo/DemoApplication.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Pasteboard.h"
#include "platform/ui/Window.h"

namespace demo {
namespace {

const ui::Color kBackground = ui::Color::rgb255(24, 26, 38);
const ui::Color kButtonColor = ui::Color::rgb255(64, 110, 230);
const ui::Color kLabelColor = ui::Color::rgb255(240, 240, 245);

constexpr double kMargin = 24;
constexpr double kLabelHeight = 48;
constexpr double kButtonWidth = 200;
constexpr double kButtonHeight = 56;
constexpr double kButtonGap = 16;
constexpr double kPopSeconds = 0.35;

// A function-local static is built on first use, so logging does not depend on the initialisation
// order of globals.
const core::Log& demoLog() {
    static const core::Log log("demo", "demo");
    return log;
}

}  // namespace

void DemoViewController::viewDidLoad() {
    auto root = view();
    scene_ = makeDemoScene();
    sceneView_ = std::make_shared<ui::SceneView>();
    sceneView_->setScene(scene_.scene);
    sceneView_->setPointOfView(scene_.camera);
    root->addSubview(sceneView_);
    sceneView_->prepare(
        scene_.scene, [](bool success) { demoLog().info("scene prepared: %{public}@", success); });
    // The cube starts in the state spinning_ holds. Its default of true matches the "Stop" title
    // given to the spin button below; change the two together.
    setSpinning(*scene_.cube, spinning_);

    label_ = std::make_shared<ui::Label>(kInitialText);
    label_->setFont(ui::Font::boldSystem(28));
    label_->setTextColor(kLabelColor);
    label_->setTextAlignment(ui::TextAlignment::center);
    root->addSubview(label_);

    tapButton_ = makeButton("Tap", &DemoViewController::tap);
    resetButton_ = makeButton("Reset", &DemoViewController::reset);
    spinButton_ = makeButton("Stop", &DemoViewController::toggleSpin);
}

std::shared_ptr<ui::Button> DemoViewController::makeButton(const std::string& title,
                                                           void (DemoViewController::*action)()) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setTitleColor(ui::Color::gray(0.75f), ui::control_state::kHighlighted);
    button->titleLabel()->setFont(ui::Font::boldSystem(20));
    button->setBackgroundColor(kButtonColor);
    button->setCornerRadius(kButtonHeight / 4);
    // The handler holds the controller weakly: the controller owns the button, so a strong
    // reference kept in the button's handler would form a cycle and neither would be freed.
    auto weak = weakAs<DemoViewController>();
    button->addAction(ui::ControlEvent::touchUpInside,
                      [weak, action](ui::Control&, const ui::Touch*) {
                          if (auto self = weak.lock()) ((*self).*action)();
                      });
    view()->addSubview(button);
    return button;
}

// Everything is derived from the current bounds, so a resize needs no other state. At 390 x 844
// the scene takes the top 422 points, the label starts at 446, and the buttons sit at x 95 with
// tops at 518, 590 and 662.
void DemoViewController::viewDidLayoutSubviews() {
    ui::Rect bounds = view()->bounds();
    double half = bounds.height() / 2;
    sceneView_->setFrame(ui::Rect(0, 0, bounds.width(), half));
    label_->setFrame(ui::Rect(kMargin, half + kMargin, bounds.width() - 2 * kMargin, kLabelHeight));
    double x = (bounds.width() - kButtonWidth) / 2;
    double y = half + 2 * kMargin + kLabelHeight;
    for (const auto& button : {tapButton_, resetButton_, spinButton_}) {
        button->setFrame(ui::Rect(x, y, kButtonWidth, kButtonHeight));
        y += kButtonHeight + kButtonGap;
    }
}

// Returns true when at least one press in the batch was used. Control and Command matter only for
// C and V: Return with Control held still taps.
bool DemoViewController::pressesBegan(const std::vector<ui::Press>& presses) {
    bool handled = false;
    for (const ui::Press& press : presses) {
        if (!press.hasKey) continue;
        std::uint32_t usage = press.key.usageCode;
        bool isShortcut = press.key.hasModifier(ui::modifier::kControl) ||
                          press.key.hasModifier(ui::modifier::kCommand);
        if (isShortcut && press.key.charactersIgnoringModifiers == "c") {
            core::Pasteboard::general()->setText(labelText());
            handled = true;
        } else if (isShortcut && press.key.charactersIgnoringModifiers == "v") {
            // With no text on the pasteboard the label stays as it is, but the press still counts
            // as handled.
            if (auto text = core::Pasteboard::general()->text()) showText(*text);
            handled = true;
        } else if (usage == ui::hid::kReturn || usage == ui::hid::kKeypadEnter ||
                   usage == ui::hid::kSpace) {
            tap();
            handled = true;
        } else if (usage == ui::hid::kEscape) {
            reset();
            handled = true;
        }
    }
    return handled;
}

// Pasted text replaces only what the label shows; taps_ is untouched, so the next tap continues
// the count.
void DemoViewController::showText(const std::string& text) {
    label_->setText(text);
    // A short pop: the new text starts faint and large and settles.
    ui::View::performWithoutAnimation([&] {
        label_->setAlpha(0.2);
        label_->setTransform(ui::AffineTransform::scale(1.35, 1.35));
    });
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::easeOut;
    // A second change can arrive within the 0.35 seconds of a running pop, so the new animation
    // takes over from the label's present state.
    options.beginFromCurrentState = true;
    // The block gets its own shared reference to the label and so does not need the controller.
    auto label = label_;
    ui::View::animate(kPopSeconds, 0, options, [label] {
        label->setAlpha(1);
        label->setTransform(ui::AffineTransform::identity());
    });
}

void DemoViewController::tap() {
    ++taps_;
    showText("Taps: " + std::to_string(taps_));
}

void DemoViewController::reset() {
    taps_ = 0;
    showText(kInitialText);
}

// The title names what the next press will do, not what the cube is doing now.
void DemoViewController::toggleSpin() {
    spinning_ = !spinning_;
    setSpinning(*scene_.cube, spinning_);
    spinButton_->setTitle(spinning_ ? "Stop" : "Spin");
}

void DemoApplication::didFinishLaunching(ui::Window& window) {
    window.setBackgroundColor(kBackground);
    controller_ = std::make_shared<DemoViewController>();
    window.setRootViewController(controller_);
    demoLog().info("launched at %{public}@ x %{public}@ points, scale %{public}@",
                   window.size().width, window.size().height, window.scale());
}

void DemoApplication::willResignActive() {
    demoLog().info("will resign active");
}
void DemoApplication::didEnterBackground() {
    demoLog().info("did enter background");
}
void DemoApplication::willEnterForeground() {
    demoLog().info("will enter foreground");
}
void DemoApplication::didBecomeActive() {
    demoLog().info("did become active");
}
void DemoApplication::willTerminate() {
    // No controller exists until launch has finished, so an earlier end has nothing to report.
    if (!controller_) return;
    demoLog().info("will terminate after %{public}@ taps, showing \"%{public}s\"",
                   controller_->taps(), controller_->labelText());
}

// Gives an empty object before launch. After three taps from the start it is {"label": "Taps: 3",
// "taps": 3}; after a paste the label and the count need not agree.
nlohmann::json DemoApplication::stateDump() const {
    if (!controller_) return nlohmann::json::object();
    return {{"label", controller_->labelText()}, {"taps", controller_->taps()}};
}

}  // namespace demo
