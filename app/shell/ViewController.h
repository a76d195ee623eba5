#pragma once

// The controller of the app's only screen and the hub that wires everything: it owns the
// calculator, the persisted app record and session counter, the sounds, the tutorial and the
// current application state, and, per loaded theme, the primary view, keypad, menu button and
// idle timer. Every input (keypad keys, hardware keys, taps, drags, long presses, returning to
// the foreground) reaches it; it turns keys into calculator calls with sound, haptic and
// refusal feedback and hands each input on to the current state, whose requests it serves as
// the System. Screens presented over it (settings, skin picker, notices) belong to others.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/PrimaryView.h"
#include "app/display/Theme.h"
#include "app/display/Themes.h"
#include "app/engine/Calculator.h"
#include "app/keypad/KeypadView.h"
#include "app/shell/AppSession.h"
#include "app/shell/IdleTimer.h"
#include "app/shell/KeyInput.h"
#include "app/shell/PersistentState.h"
#include "app/shell/Sounds.h"
#include "app/shell/StateMachine.h"
#include "app/shell/System.h"
#include "app/shell/Tutorial.h"
#include "keystone/LaunchView.h"
#include "keystone/MenuButton.h"
#include "platform/core/FeedbackGenerators.h"
#include "platform/core/Passkey.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace ui {
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace calc {

class ViewController : public ui::ViewController,
                       public System,
                       public ui::GestureRecognizerDelegate {
public:
    static constexpr float kDisplayHeightPercentage = 0.43f;
    // The keypad's hidden pose: this many points below its place.
    static constexpr double kKeypadHiddenOffset = 20;
    static constexpr double kPrimaryFadeOutDuration = 0.5;
    static constexpr double kKeypadHideDuration = 0.3;
    static constexpr double kKeypadShowDuration = 0.1;
    static constexpr double kOverlayFadeInDuration = 1;
    static constexpr std::string_view kPrimaryIconThemeId = "graphite";

    // Turns a theme id into a loaded theme (null when it cannot be); the Themes loader by default.
    using ThemeLoader = std::function<ThemePtr(std::string_view themeId)>;

    // store: where the app record lives (the standard store when null).
    static std::shared_ptr<ViewController> make(
        ThemeLoader themeLoader = {}, std::shared_ptr<core::KeyValueStore> store = nullptr);
    ViewController(core::Passkey<ViewController>, ThemeLoader themeLoader,
                   std::shared_ptr<core::KeyValueStore> store);
    ~ViewController() override;

    // The alternate app icon for a theme: none (the primary icon) for graphite, else the id
    // followed by "AppIcon".
    static std::optional<std::string> appIconName(std::string_view themeId);

    // --- Platform callbacks -------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle_; }
    bool prefersStatusBarHidden() const override { return statusBarHidden_; }
    bool prefersHomeIndicatorAutoHidden() const override { return true; }
    bool pressesBegan(const std::vector<ui::Press>& presses) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;
    // The app came back to the foreground after its first appearance (the host's lifecycle).
    void willEnterForegroundExcludingStartup();

    // --- Inputs ---------------------------------------------------------------------------------
    // A key of the keypad or the keyboard: the calculator call, its sound or the refusal, then
    // the state's events.
    void handleKey(const KeyInput& input);
    // A hardware key; false when the app does not handle it.
    bool handleKeyPress(const ui::KeyPress& key);

    // Changes the theme (settings screen, skin picker): once the theme's files are in the bundle
    // (in the browser they may still be on their way; a later choice replaces one still
    // waiting), dismisses the presented screen first when asked, then swaps the theme through
    // SwapThemeState.
    void switchTheme(const std::string& themeId, bool dismissPresented);
    // The sound setting changed: stores and saves it and sets the sound switch.
    void setPlaySoundAndMusic(bool isOn);
    // The menu button's screen: the settings sheet, made from the settings as they are now.
    void presentSettings();
    // The full-screen skin browser, showing themeId first.
    void showSkinPicker(const std::string& themeId);
    // The same, telling whether the picker was presented.
    void showSkinPicker(const std::string& themeId, std::function<void(bool presented)> done);
    // The app picture that stands for a theme as the window's icon: the id followed by
    // "AppIcon".
    static std::string windowIconPictureName(std::string_view themeId);

    // Told once, when the keypad first takes input (it has faded in).
    std::function<void()> onKeypadReady;
    // Told of every sound group played (the sound switch on), for diagnostics.
    std::function<void(const PlayerGroup& group)> onSoundPlayed;

    // --- What the controller holds --------------------------------------------------------------
    const std::shared_ptr<State>& state() const { return machine_.current(); }
    const std::shared_ptr<PersistentState>& persistentState() const { return persistentState_; }
    Calculator& calculator() { return calculator_; }
    const std::shared_ptr<KeypadView>& keypad() const { return keypad_; }
    const ThemePtr& currentTheme() const { return currentTheme_; }
    const std::shared_ptr<keystone::MenuButton>& menuButton() const { return menuButton_; }
    const std::shared_ptr<keystone::LaunchView>& launchView() const { return launchView_; }
    const std::shared_ptr<ui::View>& paddingBottom() const { return paddingBottom_; }
    const std::shared_ptr<Sounds>& sounds() const { return sounds_; }
    const std::shared_ptr<IdleTimer>& idleTimer() const { return idleTimer_; }
    const std::shared_ptr<AppSession>& appSession() const { return appSession_; }
    ui::AffineTransform keypadDefaultTransform() const { return keypadDefaultTransform_; }
    bool addedGestures() const { return addedGestures_; }
    bool isKeypadReady() const { return isKeypadReady_; }
    const std::vector<std::shared_ptr<ui::GestureRecognizer>>& gestures() const {
        return gestures_;
    }

    // --- System ---------------------------------------------------------------------------------
    std::shared_ptr<PrimaryView> primaryView() override { return primaryView_; }
    void applyTransition(std::optional<StateTransition> transition) override;
    void animateInPrimaryView(std::string_view eventName, double duration) override;
    void animateOutPrimaryView() override;
    void applyTheme(std::string themeId, std::function<void()> completion) override;
    void playThemeAnimation(std::string_view eventName) override;
    void hideKeypadAndMenu() override;
    void showKeypadAndMenu() override;
    void showMenuButton(std::optional<core::Color> tint) override;
    void removeLaunchView() override;
    void clearCalculator() override;
    void enterDigit(int digit) override;
    void deleteLast() override;
    void hideReadout() override;
    void showReadout() override;
    void playNumberSound() override;
    void playEqualsSound() override;
    void presentOverlay(std::shared_ptr<ui::View> view) override;
    // None once the user has edited a number.
    std::shared_ptr<Tutorial> tutorial() override {
        return tutorial_ && !tutorial_->hasEditedNumber() ? tutorial_ : nullptr;
    }
    void setReadoutTapHint(bool isOn) override;
    bool showNotification(const keystone::NotificationV2& notice, bool force,
                          std::function<void(const std::string& linkId)> action) override;
    std::shared_ptr<ui::ViewController> hostViewController() override;
    std::weak_ptr<System> weakSystem() override;

private:
    // Start-up, second half: once the sounds are loaded and the worn theme's files are in.
    void soundsCached();
    void startWithCurrentTheme();
    // Runs `then` once the theme's scene folders (and its base theme's) are in the bundle.
    void whenThemeFilesAvailable(std::string_view themeId, std::function<void()> then);
    void swapTheme(const std::string& themeId, bool dismissPresented);
    void chooseFirstState();
    // Loads a theme by id, makes it current and saves its id; stops the program without one.
    void loadCurrentTheme(std::string_view themeId);
    void buildTheme(std::function<void()> completion);
    void themeShown(const std::shared_ptr<PrimaryView>& primary,
                    std::optional<PrimaryView::Errors> error,
                    const std::function<void()>& completion);
    void rebuildKeypad();
    void replaceMenuButton();
    // The worn theme's icon on the window.
    void updateWindowIcon();
    void attachSounds();
    void installGestures();
    void layoutMainView();

    void onTap(ui::TapGestureRecognizer& gesture);
    void onPan(ui::PanGestureRecognizer& gesture);
    void onLongPress(ui::LongPressGestureRecognizer& gesture);
    bool isInKeypad(const ui::GestureRecognizer& gesture) const;
    // Any touch or key: the idle wait starts again.
    void userActivity();

    // The refusal: keypad shake, warning haptic, shake sound.
    void refuse();
    void play(const PlayerGroupPtr& group);
    void keypadBecameReady();

    ThemeLoader themeLoader_;
    std::shared_ptr<core::KeyValueStore> store_;

    std::shared_ptr<PrimaryView> primaryView_;
    StateMachine machine_{*this};
    std::shared_ptr<PersistentState> persistentState_;
    Calculator calculator_;
    std::shared_ptr<KeypadView> keypad_;
    Themes themes_;
    std::shared_ptr<keystone::LaunchView> launchView_;
    ui::AffineTransform keypadDefaultTransform_;
    ThemePtr currentTheme_;
    std::shared_ptr<keystone::MenuButton> menuButton_;
    bool addedGestures_ = false;
    std::shared_ptr<ui::View> paddingBottom_;
    std::shared_ptr<Sounds> sounds_;
    std::shared_ptr<IdleTimer> idleTimer_;
    core::NotificationFeedbackGenerator errorGenerator_;
    std::shared_ptr<AppSession> appSession_;
    bool lifecycleAdded_ = false;
    std::shared_ptr<Tutorial> tutorial_;
    bool statusBarHidden_ = true;
    ui::StatusBarStyle statusBarStyle_ = ui::StatusBarStyle::lightContent;

    std::vector<std::shared_ptr<ui::View>> overlays_;
    std::vector<std::shared_ptr<ui::GestureRecognizer>> gestures_;
    core::Task startUp_;
    bool isKeypadReady_ = false;
    bool panStartedInKeypad_ = false;
    // Counts theme choices, so that only the latest one waiting for its files goes on.
    std::uint64_t themeChoice_ = 0;
};

}  // namespace calc
