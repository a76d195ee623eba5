/*
 * Runs the main screen: starts the app, builds the views for the current theme, turns touches and
 * keys into calculator calls and carries out what the current state asks for. Start-up passes from
 * viewDidLoad through a deferred task, the sound cache and the theme files to
 * startWithCurrentTheme, which sets a first state before building the theme, as themeShown reports
 * to that state. Keypad taps, hardware keys and Paste meet in handleKey. applyTheme replaces the
 * primary view, keypad and menu button but keeps the calculator and gestures. Callbacks stored in
 * views hold the controller weakly, because it owns those views.
 */
#include "app/shell/ViewController.h"

#include <algorithm>

#include "app/AppLog.h"
#include "app/display/CameraController.h"
#include "app/display/ThemeSceneNames.h"
#include "app/keypad/ReadoutView.h"
#include "app/shell/CenteredTitleView.h"
#include "app/shell/DefaultState.h"
#include "app/shell/FirstRunState.h"
#include "app/shell/LaunchState.h"
#include "app/shell/MainScreenLayout.h"
#include "app/shell/SettingsViewController.h"
#include "app/shell/SwapThemeState.h"
#include "keystone/AppRating.h"
#include "keystone/DSType.h"
#include "keystone/NotificationV2.h"
#include "keystone/NotificationViewController.h"
#include "keystone/Pictures.h"
#include "keystone/SharedAppState.h"
#include "keystone/SkinPickerView.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Bundle.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/Callbacks.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace calc {
namespace {

constexpr const char* kOpacityKey = "opacity";
constexpr std::string_view kSkinPickerNoticeId = "wireframe-showSkinPicker";

// Presentations start from the outermost container, so that is where they are found.
bool presentsSomething(const ui::ViewController& controller) {
    // Looking at the given controller alone would miss a sheet presented from a navigation
    // container around it.
    const ui::ViewController* root = &controller;
    while (root->parent())
        root = root->parent();
    return root->presentedViewController() != nullptr;
}

const char* text(bool value) {
    return value ? "true" : "false";
}

// Sees every touch that starts on the main view (keys included) and steps aside at once, so
// that it never competes with the screen's gestures or the keypad's buttons.
class ActivityWatcher : public ui::GestureRecognizer {
public:
    std::function<void()> onTouch;

protected:
    void touchesBegan(const std::vector<ui::Touch>& /*touches*/) override {
        if (onTouch) onTouch();
        transition(ui::GestureState::failed);
    }
};

// Start-up after the view has loaded: a task on the UI thread, so that the first frame (with
// the launch view) comes before sounds and theme are loaded.
core::Task startUpTask(std::weak_ptr<ViewController> weak,
                       std::function<void(ViewController&)> body) {
    co_await core::nextTurn();
    // Locked after the wait, not before, so that the task does not keep the controller alive
    // meanwhile. If it has gone by then the task ends; otherwise self holds it until body returns.
    auto self = weak.lock();
    if (!self) co_return;
    body(*self);
}

}  // namespace

std::shared_ptr<ViewController> ViewController::make(ThemeLoader themeLoader,
                                                     std::shared_ptr<core::KeyValueStore> store) {
    return std::make_shared<ViewController>(core::Passkey<ViewController>{}, std::move(themeLoader),
                                            std::move(store));
}

ViewController::ViewController(core::Passkey<ViewController>, ThemeLoader themeLoader,
                               std::shared_ptr<core::KeyValueStore> store)
    : themeLoader_(std::move(themeLoader)),
      store_(std::move(store)),
      launchView_(std::make_shared<keystone::LaunchView>()),
      keypadDefaultTransform_(ui::AffineTransform::translation(0, kKeypadHiddenOffset)) {
    // A loader passed in replaces this one entirely. Either kind reports failure by returning
    // null, which loadCurrentTheme answers with the default theme.
    if (!themeLoader_) {
        themeLoader_ = [this](std::string_view themeId) -> ThemePtr {
            // Only the default theme's broken package stops the app; another theme's falls back.
            if (themeId == keystone::kDefaultThemeId) return themes_.createThemeFromBundle(themeId);
            // Two kinds of failure end in null here: a packaging fault is logged with its error,
            // while another failure is passed on without a message. The caller logs the fallback
            // itself.
            ThemeLoadResult result = themes_.loadTheme(themeId, ThemeParts::all());
            if (result.isPackagingFault) {
                applog::theme().error("Theme %{public}s is damaged: %{public}s",
                                      std::string(themeId), result.theme.error());
            }
            return result.theme ? *result.theme : nullptr;
        };
    }
}

ViewController::~ViewController() {
    // The timer's callback is tied to the primary view rather than to this controller, so the
    // timer is stopped explicitly.
    if (idleTimer_) idleTimer_->invalidate();
}

std::optional<std::string> ViewController::appIconName(std::string_view themeId) {
    // No name means the primary icon. windowIconPictureName differs here: it adds the suffix for
    // the primary theme as well.
    if (themeId == kPrimaryIconThemeId) return std::nullopt;
    return std::string(themeId) + "AppIcon";
}

std::weak_ptr<System> ViewController::weakSystem() {
    return std::weak_ptr<System>(sharedAs<ViewController>());
}

// --- Start-up ------------------------------------------------------------------------------------

void ViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::black());

    auto bundle = core::Bundle::main();
    auto identifier = bundle->identifier();
    applog::general().notice("Bundle Identifier: %@", identifier.value_or("unknown"));
    // A missing identifier becomes an empty string, and the guards below then log false for
    // development and beta. Those two look for a word anywhere in the identifier, while production
    // needs an exact match: kSubsystem followed by ".beta" logs isBeta true and isProduction
    // false.
    const std::string id = identifier.value_or("");
    applog::general().notice("Bundle isDevelopment: %@",
                             text(identifier && id.find("development") != std::string::npos));
    applog::general().notice("Bundle isBeta: %@",
                             text(identifier && id.find("beta") != std::string::npos));
    applog::general().notice("Bundle isProduction: %@",
                             text(identifier && id == applog::kSubsystem));

    keystone::SharedAppState::configureSuiteName(*bundle);
    // Restored right here rather than in the task, because the task reads the record one turn
    // later and the theme steps after it use it without a null check.
    persistentState_ = PersistentState::restore(store_);

    startUp_ = startUpTask(weakAs<ViewController>(), [](ViewController& self) {
        auto persistent = self.persistentState_;
        // A user who has already edited a number gets no tutorial from start-up, so code that uses
        // tutorial_ must allow for null.
        if (!persistent->tutorial.hasEditedNumber) {
            self.tutorial_ = Tutorial::make(persistent->tutorial);
            // The callback holds the record weakly and saves on each change, so progress does not
            // wait for some later save.
            self.tutorial_->onStateChanged =
                core::weakly(persistent, [](PersistentState& record, TutorialState state) {
                    record.tutorial = state;
                    record.save();
                });
        }
        self.appSession_ = std::make_shared<AppSession>(persistent);
        // Counts the launch itself. Later returns to the foreground are counted in
        // willEnterForegroundExcludingStartup.
        self.appSession_->incrementSessionCount();

        self.sounds_ = Sounds::make();
        std::weak_ptr<ViewController> weak = self.weakAs<ViewController>();
        // onSoundPlayed is looked up when a sound plays, not copied now, so it can be set or
        // changed after start-up.
        self.sounds_->onPlay = [weak](const PlayerGroup& group) {
            auto controller = weak.lock();
            if (controller && controller->onSoundPlayed) controller->onSoundPlayed(group);
        };
        // The saved choice is applied before anything is cached or played. Caching comes last
        // because its callback carries start-up on: until soundsCached has led to a first state,
        // handleKey ignores input.
        Sounds::setSoundOn(persistent->playSoundAndMusic);
        self.sounds_->configureAudioSession();
        applog::sound().notice("Cache sounds");
        self.sounds_->cacheSounds([weak] {
            if (auto controller = weak.lock()) controller->soundsCached();
        });
    });
}

void ViewController::soundsCached() {
    // The launch view stays up while a returning user's theme is still on its way.
    whenThemeFilesAvailable(persistentState_->currentThemeId,
                            core::weakly(weakAs<ViewController>(), [](ViewController& self) {
                                self.startWithCurrentTheme();
                            }));
}

void ViewController::whenThemeFilesAvailable(std::string_view themeId, std::function<void()> then) {
    // Only a catalogue id names files; another is left to the loader's fallback.
    const auto& catalogue = keystone::themeCatalogue();
    // For an id outside the catalogue the folder list stays empty, so no paths are built from it.
    // The continuation still goes through the same call, and loadCurrentTheme then finds the id
    // unknown as well.
    bool isKnown = std::find(catalogue.begin(), catalogue.end(), themeId) != catalogue.end();
    std::vector<std::string> folders =
        isKnown ? themes_.sceneFolders(themeId) : std::vector<std::string>{};
    core::BundleAvailability::shared()->whenAllAvailable(folders, std::move(then));
}

void ViewController::startWithCurrentTheme() {
    // The state comes first because buildTheme ends in deliverThemeLoaded, which needs a state to
    // receive it. Gestures wait for the build's completion, so no tap or pan reaches a state
    // before its theme has been set up.
    chooseFirstState();
    loadCurrentTheme(persistentState_->currentThemeId);
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    buildTheme([weak] {
        if (auto self = weak.lock()) self->installGestures();
    });
}

void ViewController::chooseFirstState() {
    const bool isFirstRun = persistentState_->isFirstRun;
    applog::state().notice("isFirstRun called: %{public}@", text(isFirstRun));
    if (isFirstRun) {
        // The state takes sounds_ and persistentState_ as they are now, so both must exist before
        // this runs; the start-up task sees to that. The flag is changed after the state has been
        // made.
        machine_.applyTransition(StateTransition{std::make_shared<FirstRunState>(
            weakAs<ui::ViewController>(), sounds_, persistentState_)});
        // Saved at once, so that an intro cut short by quitting is not played again.
        applog::state().notice("setting isFirstRun: %{public}@", text(false));
        persistentState_->isFirstRun = false;
        persistentState_->save();
    } else {
        machine_.applyTransition(StateTransition{std::make_shared<LaunchState>(persistentState_)});
    }
}

void ViewController::loadCurrentTheme(std::string_view themeId) {
    // The id comes from saved data: it names files only when it is one of the catalogue's.
    const auto& catalogue = keystone::themeCatalogue();
    bool isKnown = std::find(catalogue.begin(), catalogue.end(), themeId) != catalogue.end();
    // An unknown id takes the same way as a theme that failed to load: theme stays null and the
    // default is tried below. When the requested theme is the default itself there is nothing
    // further to try, and a null ends in the fatal error.
    ThemePtr theme = isKnown ? themeLoader_(themeId) : nullptr;
    bool isFallback = false;
    if (!theme && themeId != keystone::kDefaultThemeId) {
        applog::theme().error("Theme %{public}s cannot be loaded; showing %{public}s instead",
                              std::string(themeId), std::string(keystone::kDefaultThemeId));
        theme = themeLoader_(keystone::kDefaultThemeId);
        isFallback = true;
    }
    if (!theme) {
        applog::general().error("Missing theme object");
        core::fatal("Theme was nil");
    }
    currentTheme_ = std::move(theme);
    // themeId may be a view into this very string, as it is when startWithCurrentTheme calls, so
    // it must not be read after this assignment. The record names the theme really shown, also
    // after a fallback. If a saved theme fails to load, the default's id stands in memory while
    // the store keeps the old choice, and the next launch tries that one again unless the record
    // has been saved meanwhile.
    persistentState_->currentThemeId = currentTheme_->info().id;
    // A fallback is saved with the user's next change, not by a launch alone.
    if (!isFallback) persistentState_->save();
}

void ViewController::viewWillAppear(bool /*animated*/) {
    // This can run again on later appearances. The superview check keeps the launch view from
    // being added twice, and once removeLaunchView has reset the pointer it does not come back.
    if (launchView_ && !launchView_->superview()) {
        view()->addSubview(launchView_);
        layoutMainView();
    }
}

void ViewController::viewDidAppear(bool /*animated*/) {
    // A theme built before the view had a window could not set the icon, so it is tried again
    // here.
    updateWindowIcon();
    // Returning to the foreground counts from the first appearance on, not at launch.
    lifecycleAdded_ = true;
}

void ViewController::willEnterForegroundExcludingStartup() {
    // Start-up counts its own session, so a foreground event before the first appearance would
    // count the same launch twice. The session object is checked separately because the deferred
    // task may not have made it yet.
    if (!lifecycleAdded_) return;
    if (appSession_) appSession_->incrementSessionCount();
    machine_.deliverWillEnterForeground();
}

// --- Theme build ---------------------------------------------------------------------------------

void ViewController::applyTheme(std::string themeId, std::function<void()> completion) {
    // loadCurrentTheme must come first: buildTheme takes its theme and window icon from
    // currentTheme_.
    loadCurrentTheme(themeId);
    buildTheme(std::move(completion));
}

void ViewController::buildTheme(std::function<void()> completion) {
    updateWindowIcon();
    auto mainView = view();
    if (primaryView_) primaryView_->removeFromSuperview();
    auto primary = PrimaryView::make(
        calculator_, kDisplayHeightPercentage,
        [](Calculator& calculator, const ThemePtr& theme) -> std::shared_ptr<Readout> {
            return ReadoutView::make(calculator, false, theme);
        });
    // The new view starts transparent at the bottom of the stack, under a launch view or overlay
    // that is still up. It becomes visible when animateInPrimaryView is called, so loading it
    // shows nothing half built.
    primary->setAlpha(0);
    mainView->insertSubview(primary, 0);
    // A first frame that takes the top edge as the bar's bottom, so that the view has a size while
    // it loads. layoutMainView puts in the real bar height once the keypad and menu button are
    // there.
    primary->setFrame(MainScreenLayout::in(mainView->bounds(), mainView->bounds().minY()).stage);

    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    primary->onSetStatusBarStyle =
        core::weakly(weak, [](ViewController& self, ui::StatusBarStyle style) {
            self.statusBarStyle_ = style;
            self.setNeedsStatusBarAppearanceUpdate();
        });
    primary->onNumberTapped = core::weakly(weak, [](ViewController& self) {
        self.play(self.sounds_ ? self.sounds_->numberTappedGroup : nullptr);
    });
    // An edit on the readout does not pass through handleKey, so its sound and its event to the
    // state are sent from here.
    primary->onNumberEdit = core::weakly(weak, [](ViewController& self) {
        self.play(self.sounds_ ? self.sounds_->numberEditGroup : nullptr);
        self.machine_.deliverNumberEdited();
    });
    // The edit menu's Paste takes the keyboard's path: the same sound or refusal.
    primary->onPaste = core::weakly(weak, [](ViewController& self) {
        self.handleKey(KeyInput::ofClipboard(ClipboardCommand::paste));
    });
    primaryView_ = primary;

    std::weak_ptr<PrimaryView> weakPrimary = primary;
    // The view receives this callback, so the callback holds it weakly. Suppose theme A is still
    // loading when theme B is built: primaryView_ is then B's view, and A's late report is dropped
    // together with A's completion, which does not run at all.
    primary->loadTheme(currentTheme_, [weak, weakPrimary, completion = std::move(completion)](
                                          std::optional<PrimaryView::Errors> error) {
        auto self = weak.lock();
        auto shown = weakPrimary.lock();
        // A view replaced before it finished loading has nothing left to do.
        if (!self || !shown || shown != self->primaryView_) return;
        self->themeShown(shown, error, completion);
    });
}

void ViewController::themeShown(const std::shared_ptr<PrimaryView>& primary,
                                std::optional<PrimaryView::Errors> error,
                                const std::function<void()>& completion) {
    const std::string themeId = currentTheme_ ? currentTheme_->info().id : "";
    // An error is logged but does not stop the set-up: the keypad, menu button, sounds and
    // completion follow in either case, so the calculator can still be used.
    if (error) {
        applog::general().error("Theme could not be loaded: %{public}s, error: %{public}s", themeId,
                                PrimaryView::describe(*error));
    } else {
        applog::general().notice("Theme loaded successfully: %{public}s", themeId);
    }

    // The old timer belongs to the view just replaced and is stopped before its pointer is
    // overwritten. The new one plays the idle animation on the new view, and userActivity resets
    // it on touches and keys.
    if (idleTimer_) idleTimer_->invalidate();
    idleTimer_ = IdleTimer::make();
    idleTimer_->onIdle = core::weakly(primary, [](PrimaryView& shown) {
        if (shown.animations()) shown.animations()->play("idle");
    });

    // The controls and sounds are in place before the state hears that the theme has loaded,
    // because it may answer at once by showing them. The completion runs last, after the state has
    // reacted.
    rebuildKeypad();
    replaceMenuButton();
    attachSounds();
    machine_.deliverThemeLoaded();
    if (completion) completion();
}

void ViewController::rebuildKeypad() {
    auto mainView = view();
    if (keypad_) keypad_->removeFromSuperview();
    if (paddingBottom_) paddingBottom_->removeFromSuperview();

    paddingBottom_ = std::make_shared<ui::View>();
    // The stack from back to front is primary view, bottom strip, keypad. Both inserts name the
    // view they go above, which keeps the order while a launch view or overlays lie on top.
    mainView->insertSubviewAbove(paddingBottom_, primaryView_.get());
    keypad_ = KeypadView::make(currentTheme_);
    // Plays the sound of a key going down. The sound for its release comes from handleKey, which
    // knows whether the calculator took the key.
    keypad_->onKeyDown = [weakSounds = std::weak_ptr<Sounds>(sounds_)](
                             std::optional<int> digit, std::optional<Operator> op,
                             std::optional<KeypadAction> action) {
        if (auto sounds = weakSounds.lock()) sounds->playKeyDown(digit, op, action);
    };
    // A new keypad is invisible until showKeypadAndMenu fades it in, also after a theme change.
    keypad_->setAlpha(0);
    mainView->insertSubviewAbove(keypad_, paddingBottom_.get());

    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    keypad_->onTap = [weak](std::optional<int> digit, std::optional<Operator> op) {
        if (auto self = weak.lock())
            self->handleKey(KeyInput{digit, op, std::nullopt, std::nullopt});
    };
    keypad_->onAction = [weak](KeypadAction action) {
        if (auto self = weak.lock()) self->handleKey(KeyInput::ofAction(action));
    };
    // The primary view must be given the new keypad before the layout below, since the old one has
    // left the screen.
    primaryView_->setKeypadTopAnchor(keypad_);
    layoutMainView();
}

void ViewController::replaceMenuButton() {
    menuButton_ = keystone::MenuButton::make(1, 0.001);
    menuButton_->accessibilityLabel = "Menu";
    if (currentTheme_) {
        menuButton_->setColors(currentTheme_->colors().color("menuForeground").light, std::nullopt);
    }
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    menuButton_->onClick = [weak] {
        auto self = weak.lock();
        if (!self || !self->currentTheme_) return;
        // The settings open on the next turn of the run loop, after the button's own click
        // handling has finished. The controller is held weakly again, as it may go away in
        // between.
        core::RunLoop::main().async(
            core::weakly(weak, [](ViewController& controller) { controller.presentSettings(); }));
    };
    auto item = ui::BarButtonItem::withCustomView(menuButton_);
    item->hidesSharedBackground = true;
    // Setting the item takes the old button out of the bar. The layout that follows is needed
    // because the bar's height and the readout's obstacle are both measured from the new button.
    navigationItem().setRightBarButtonItem(item);
    layoutMainView();
}

void ViewController::attachSounds() {
    scene::NodePtr node;
    if (primaryView_ && primaryView_->scene()) {
        // The audio node belongs to a theme's scene, so this runs again after each build. A theme
        // without the node leaves sounds_ as it was.
        node = primaryView_->scene()->rootNode()->childNode(ThemeSceneNames::kAudioNode);
    }
    if (!node) {
        applog::audio().error("Missing audioNode in theme");
        return;
    }
    if (sounds_) sounds_->attachAudioNode(node);
}

// --- Layout --------------------------------------------------------------------------------------

void ViewController::viewDidLayoutSubviews() {
    layoutMainView();
}

void ViewController::layoutMainView() {
    // This is called from several places, some before the theme exists, so it must not force the
    // view to load and has to check the parts it places.
    ui::View* mainView = viewIfLoaded();
    if (!mainView) return;
    const ui::Rect b = mainView->bounds();
    auto fill = [&b](ui::View& view) {
        // An unchanged frame is not set again, because this method itself runs as part of layout
        // passes.
        if (view.frame() != b) view.setFrame(b);
    };
    ui::View* bar = menuButton_ ? menuButton_->superview() : nullptr;
    // The bar counts once it and the main view are in the same window; before that, converting
    // between them would give no useful position. Without a bar the layout starts at the top edge
    // and the readout keeps its last obstacle.
    const bool hasBar = bar && mainView->window() && bar->window() == mainView->window();
    // The bar places its items in its own layout, which may come after this one.
    if (hasBar) bar->layoutIfNeeded();
    const double barBottom = hasBar ? bar->convert(bar->bounds(), mainView).maxY() : b.minY();
    const MainScreenLayout layout = MainScreenLayout::in(b, barBottom);
    // Beside a wide stage the window shows the stage's own sky, not black.
    scene::Color sky{0, 0, 0, 1};
    if (layout.isWide && currentTheme_ && currentTheme_->mainScene())
        sky = currentTheme_->mainScene()->background()->color;
    mainView->setBackgroundColor(ui::Color::rgba(sky.r, sky.g, sky.b, 1));
    if (primaryView_) {
        if (primaryView_->frame() != layout.stage) primaryView_->setFrame(layout.stage);
        // The menu button stands over the readout's right end, in the navigation bar.
        if (hasBar) {
            primaryView_->setReadoutObstacle(
                menuButton_->convert(menuButton_->bounds(), primaryView_.get()));
        }
    }
    if (launchView_ && launchView_->superview() == mainView) fill(*launchView_);
    // Overlays are taken off the screen without telling this list, so those that have left are
    // dropped here before the rest are resized. An overlay moved to another parent is dropped too.
    std::erase_if(overlays_, [mainView](const std::shared_ptr<ui::View>& overlay) {
        return overlay->superview() != mainView;
    });
    for (const auto& overlay : overlays_)
        fill(*overlay);
    // The bottom strip is 5 percent of the height: in bounds 800 high starting at 0 it is 40 high
    // and begins at 760.
    const double padding = 0.05 * b.height();
    if (paddingBottom_) {
        paddingBottom_->setFrame(ui::Rect(b.minX(), b.maxY() - padding, b.width(), padding));
    }
    if (keypad_) {
        // Bounds and centre, not frame, so that the keypad's own transform stays as it is.
        const ui::Rect& place = layout.keypad;
        // While hidden, the keypad carries keypadDefaultTransform_. A place at (0, 400), 390 wide
        // and 360 high, gives bounds of 390 by 360 and a centre of (195, 580), whatever the
        // transform.
        keypad_->setBounds(ui::Rect(0, 0, place.width(), place.height()));
        keypad_->setCenter(place.center());
    }
}

// --- Gestures ------------------------------------------------------------------------------------

void ViewController::installGestures() {
    // The recognisers sit on the main view, which outlives theme changes, so one installation is
    // enough. A second set would deliver each gesture twice.
    if (addedGestures_) return;
    addedGestures_ = true;
    auto mainView = view();
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();

    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->onTap(static_cast<ui::TapGestureRecognizer&>(g));
    });
    // The tap is the one recogniser here that gets this controller as delegate, so the rule in
    // gestureRecognizerShouldRecognizeSimultaneously is asked on the tap's behalf.
    tap->delegate = std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<ViewController>());
    auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->onPan(static_cast<ui::PanGestureRecognizer&>(g));
    });
    auto longPress =
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (auto self = weak.lock()) {
                self->onLongPress(static_cast<ui::LongPressGestureRecognizer&>(g));
            }
        });
    longPress->numberOfTouchesRequired = 1;
    auto watcher = std::make_shared<ActivityWatcher>();
    watcher->onTouch = [weak] {
        if (auto self = weak.lock()) self->userActivity();
    };

    for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
         std::vector<std::shared_ptr<ui::GestureRecognizer>>{watcher, tap, pan, longPress}) {
        // Without this, recognising a gesture on the main view would cancel the touch in the view
        // below it, and keypad buttons would lose their presses.
        recognizer->cancelsTouchesInView = false;
        mainView->addGestureRecognizer(recognizer);
        gestures_.push_back(recognizer);
    }
}

bool ViewController::gestureRecognizerShouldRecognizeSimultaneously(
    ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) {
    // A long press is no tap: once it is recognised, the tap under the same finger fails.
    if (dynamic_cast<ui::LongPressGestureRecognizer*>(&other) != nullptr) return false;
    // A tap may run beside a pan on the same view, for example. A recogniser attached to another
    // view, such as one inside the readout, gets no such permission from here.
    return recognizer.view() == other.view() &&
           dynamic_cast<ui::TapGestureRecognizer*>(&recognizer) != nullptr;
}

bool ViewController::isInKeypad(const ui::GestureRecognizer& gesture) const {
    if (!keypad_ || !keypad_->superview()) return false;
    // The location is asked for in the keypad's own coordinates, which is what pointInside
    // expects.
    return keypad_->pointInside(gesture.location(keypad_.get()));
}

void ViewController::onTap(ui::TapGestureRecognizer& gesture) {
    // A tap is passed on once, when it has ended; its other states are ignored.
    if (gesture.state() != ui::GestureState::ended) return;
    machine_.deliverTapped(gesture);
}

void ViewController::onPan(ui::PanGestureRecognizer& gesture) {
    switch (gesture.state()) {
        case ui::GestureState::began:
            // For a drag that starts on the keys, began sets the flag and cancels the gesture. The
            // cancelled state then arrives in the default branch, which clears the flag and
            // returns, so the state hears neither a beginning nor an end. The flag is set before
            // cancel() in case that call reports back at once.
            if (isInKeypad(gesture)) {
                // Leaves the keypad its touches; the cancellation that follows is no pan's end.
                panStartedInKeypad_ = true;
                gesture.cancel();
                return;
            }
            // During a pan on the stage the keypad takes no touches, so a finger that slides over
            // it presses nothing. The default branch gives them back.
            if (keypad_) keypad_->setUserInteractionEnabled(false);
            machine_.deliverPanBegan(gesture);
            return;
        case ui::GestureState::changed: machine_.deliverPanChanged(gesture); return;
        case ui::GestureState::possible: return;
        default:
            // The remaining states, ended, cancelled and failed among them, come here. All of them
            // must turn the keypad on again, or a cancelled pan would leave it dead.
            if (panStartedInKeypad_) {
                panStartedInKeypad_ = false;
                return;
            }
            if (keypad_) keypad_->setUserInteractionEnabled(true);
            machine_.deliverPanEnded(gesture);
            return;
    }
}

void ViewController::onLongPress(ui::LongPressGestureRecognizer& gesture) {
    // A long press is reported as soon as it is recognised, not when the finger lifts. One that
    // begins on the keys is cancelled, leaving the touch to the keypad.
    if (gesture.state() != ui::GestureState::began) return;
    if (isInKeypad(gesture)) {
        gesture.cancel();
        return;
    }
    machine_.deliverLongPressed(gesture);
}

void ViewController::userActivity() {
    if (idleTimer_) idleTimer_->reset();
}

// --- Keys ----------------------------------------------------------------------------------------

bool ViewController::pressesBegan(const std::vector<ui::Press>& presses) {
    // Any key counts as activity, also one the calculator does not take.
    if (!presses.empty()) userActivity();
    bool handled = false;
    for (const ui::Press& press : presses) {
        if (!press.hasKey) continue;
        // One press the calculator takes is enough to claim the whole batch. The base class sees
        // the presses when none of them was taken, so other shortcuts keep working.
        if (handleKeyPress(press.key)) handled = true;
    }
    if (handled) return true;
    return ui::ViewController::pressesBegan(presses);
}

bool ViewController::handleKeyPress(const ui::KeyPress& key) {
    std::optional<KeyInput> input = keyInputFor(key);
    if (!input) return false;
    // The result says that the key belongs to the calculator, not that it was accepted: a refused
    // key, or one pressed before the first state, still counts as handled and goes no further.
    handleKey(*input);
    return true;
}

void ViewController::handleKey(const KeyInput& input) {
    // Before the first state there is nothing to type into.
    if (!machine_.current()) return;
    userActivity();
    // Entering a digit, an operator or a pasted number cancels the rating check. Copy and the
    // keypad actions, equals included, leave it alone.
    if (input.digit || input.op || input.clipboard == ClipboardCommand::paste) {
        keystone::AppRating::cancelRatingCheck();
    }
    // Takes a pointer to a member rather than the group itself, so that sounds_ is not touched
    // while it is null. The empty group that results is ignored by play.
    auto group = [this](const PlayerGroupPtr Sounds::*member) {
        return sounds_ ? (*sounds_).*member : PlayerGroupPtr();
    };
    // The calculator call is evaluated as the first argument, so the change has already been made
    // or refused when this chooses between the key's sound and the refusal.
    auto answer = [this](bool accepted, const PlayerGroupPtr& sound) {
        if (!accepted) {
            refuse();
            return;
        }
        play(sound);
    };

    if (input.digit) {
        answer(calculator_.appendDigit(*input.digit), group(&Sounds::numberUpGroup));
    } else if (input.clipboard == ClipboardCommand::copy) {
        // Copy changes nothing in the calculator, so it returns early and the state does not hear
        // of a key press.
        if (primaryView_) primaryView_->copy();
        return;
    } else if (input.clipboard == ClipboardCommand::paste) {
        auto number = PrimaryView::pastedNumber();
        // When the clipboard holds no usable number the calculator is not called, and the paste is
        // refused like a wrong key.
        answer(number && calculator_.enterNumber(*number), group(&Sounds::numberUpGroup));
    } else if (input.op) {
        // The percent key shares the digits' release sound; the other operators have their own.
        answer(calculator_.addOperator(*input.op), *input.op == Operator::percentage
                                                       ? group(&Sounds::numberUpGroup)
                                                       : group(&Sounds::opUpGroup));
    } else if (input.action) {
        switch (*input.action) {
            case KeypadAction::deleteBackward:
                answer(calculator_.deleteBackward(), group(&Sounds::deleteUpGroup));
                break;
            case KeypadAction::negate:
                answer(calculator_.negate(), group(&Sounds::numberUpGroup));
                break;
            case KeypadAction::decimalSeparator:
                answer(calculator_.appendDecimalSeparator(), group(&Sounds::numberUpGroup));
                break;
            case KeypadAction::clear:
                // Clearing has no result to check, so it goes straight to the sound without
                // passing through answer.
                calculator_.reset();
                play(group(&Sounds::clearUpGroup));
                break;
            case KeypadAction::closeGroup: {
                const ExpressionGroup& current = calculator_.group();
                // The order matters: closeGroup() changes the tree and is reached only when the
                // expression is neither evaluated nor out of range. In those two cases the key is
                // refused with the tree untouched.
                if (current.isEvaluated || current.outOfRange.outOfRange ||
                    !current.tree->closeGroup()) {
                    refuse();
                }
                break;
            }
            case KeypadAction::equals:
                if (calculator_.equals()) {
                    play(group(&Sounds::equalsUpGroup));
                    // A successful equals reaches the state twice, as deliverEqualsPressed here
                    // and as deliverKeyPressed below, in that order. A refused one sends just the
                    // second.
                    machine_.deliverEqualsPressed();
                } else {
                    refuse();
                }
                break;
        }
    }
    // Refused keys are reported too, so a state must not read this event as a change in the
    // calculator.
    machine_.deliverKeyPressed();
}

void ViewController::refuse() {
    if (keypad_) CameraController::shake(*keypad_);
    errorGenerator_.notificationOccurred(core::NotificationFeedbackType::warning);
    play(sounds_ ? sounds_->shakeGroup : nullptr);
}

void ViewController::play(const PlayerGroupPtr& group) {
    // Callers pass null when there are no sounds or the group is missing, so the check is made
    // once here.
    if (sounds_ && group) sounds_->play(group);
}

// --- Theme switch and settings -------------------------------------------------------------------

void ViewController::switchTheme(const std::string& themeId, bool dismissPresented) {
    // Waiting for files can take a while, so each choice gets a number and the callback compares
    // it with the latest. If theme A is chosen as 1 and theme B as 2, A's callback finds 1 against
    // 2 and stops, whichever files arrive first.
    std::uint64_t choice = ++themeChoice_;
    whenThemeFilesAvailable(themeId,
                            core::weakly(weakAs<ViewController>(),
                                         [choice, themeId, dismissPresented](ViewController& self) {
                                             if (choice != self.themeChoice_) return;
                                             self.swapTheme(themeId, dismissPresented);
                                         }));
}

void ViewController::swapTheme(const std::string& themeId, bool dismissPresented) {
    // This platform has no alternate app icons, so the switch goes on at once.
    applog::theme().info("App icon for the theme: %{public}s",
                         appIconName(themeId).value_or("primary"));
    // Screens are presented from the navigation container around this controller, so ask the
    // window what is on top rather than this controller.
    ui::Window* window = view()->window();
    bool presents = window && window->topViewController() != window->rootViewController().get();
    // The skin picker asks to be dismissed with the switch; the settings screen passes false and
    // stays up. The window check avoids dismissing when nothing is on top.
    if (dismissPresented && presents) dismiss(true);
    // The theme is not loaded here: the new state receives the id and the saved record and takes
    // the switch from there.
    applyTransition(StateTransition{std::make_shared<SwapThemeState>(themeId, persistentState_)});
}

void ViewController::presentSettings() {
    // The menu button can be pressed through code paths that do not know whether the record has
    // been restored, so it is checked here.
    if (!persistentState_) return;
    // The settings screen gets a copy of the values as they are now. Its changes come back through
    // the two callbacks below, not through the record.
    SettingsContentView::Values values;
    values.currentThemeId = persistentState_->currentThemeId;
    values.playSoundAndMusic = persistentState_->playSoundAndMusic;
    values.sessionCount = static_cast<int>(persistentState_->sessionCount);
    values.themeInfos = themes_.loadAllThemeInfos();
    auto settings = SettingsViewController::make(std::move(values));
    ui::TextAttributes title;
    title.font = keystone::DSType::foundersGroteskBold(CenteredTitleView::kFontSize);
    title.color = ui::Color::white();
    settings->navigationBar()->setTitleTextAttributes(title);
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    settings->onThemeSelected = [weak](const std::string& themeId) {
        if (auto self = weak.lock()) self->switchTheme(themeId, false);
    };
    settings->onPlaySoundAndMusicChanged = [weak](bool isOn) {
        if (auto self = weak.lock()) self->setPlaySoundAndMusic(isOn);
    };
    settings->modalPresentationStyle = ui::ModalPresentationStyle::formSheet;
    settings->modalTransitionStyle = ui::ModalTransitionStyle::coverVertical;
    present(settings, true);
}

void ViewController::showSkinPicker(const std::string& themeId) {
    showSkinPicker(themeId, nullptr);
}

void ViewController::showSkinPicker(const std::string& themeId,
                                    std::function<void(bool presented)> done) {
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // The picker opens on a later turn, so the outcome goes to done instead of a return value.
    // done may be empty; otherwise it gets false if the controller or its theme is missing by
    // then, and the result of present if not.
    core::RunLoop::main().async([weak, themeId, done] {
        auto self = weak.lock();
        if (!self || !self->currentTheme_) {
            if (done) done(false);
            return;
        }
        auto picker = keystone::SkinPickerView::make(
            self->themes_.loadAllThemeInfos(), self->currentTheme_->info().id, themeId, false);
        picker->onWear = [weak](const keystone::SkinInfo& info) {
            // Wearing a skin also closes the picker, as the true makes swapTheme dismiss what is
            // presented. The two close handlers below dismiss without changing the theme.
            if (auto controller = weak.lock()) controller->switchTheme(info.theme.id, true);
        };
        picker->onClose = [weak] {
            if (auto controller = weak.lock()) controller->dismiss(true);
        };
        auto page = std::make_shared<ui::ViewController>();
        page->setView(picker);
        auto close = ui::BarButtonItem::system(ui::BarButtonItem::SystemItem::close, [weak] {
            if (auto controller = weak.lock()) controller->dismiss(true);
        });
        close->hidesSharedBackground = true;
        page->navigationItem().setRightBarButtonItem(close);
        auto navigation = std::make_shared<ui::NavigationController>(page);
        navigation->modalPresentationStyle = ui::ModalPresentationStyle::formSheet;
        bool presented = self->present(navigation, true);
        if (done) done(presented);
    });
}

void ViewController::updateWindowIcon() {
    if (!currentTheme_) return;
    ui::Window* window = view()->window();
    // Before the view is in a window there is no icon to set; viewDidAppear calls again. If the
    // theme has no picture, the window keeps the icon it had.
    if (!window) return;
    if (auto icon = keystone::appPicture(windowIconPictureName(currentTheme_->info().id)))
        window->setIcon(std::move(icon));
}

std::string ViewController::windowIconPictureName(std::string_view themeId) {
    // The id "wireframe" gives "wireframeAppIcon", for instance.
    return std::string(themeId) + "AppIcon";
}

void ViewController::setPlaySoundAndMusic(bool isOn) {
    if (!persistentState_) return;
    persistentState_->playSoundAndMusic = isOn;
    // Saved before it is applied, so the choice is kept for the next launch, when the start-up
    // task reads it back.
    persistentState_->save();
    Sounds::setSoundOn(isOn);
}

// --- System --------------------------------------------------------------------------------------

void ViewController::applyTransition(std::optional<StateTransition> transition) {
    machine_.applyTransition(std::move(transition));
}

void ViewController::animateInPrimaryView(std::string_view eventName, double duration) {
    if (!primaryView_) return;
    // The animation runs from 0 to 1 while the view's own alpha is set to its final value right
    // away, so the view stays visible when the animation is over.
    primaryView_->addAnimation(ui::LayerAnimation::basic(kOpacityKey, {0}, {1}, duration),
                               kOpacityKey);
    primaryView_->setAlpha(1);
    playThemeAnimation(eventName);
}

void ViewController::animateOutPrimaryView() {
    if (!primaryView_) return;
    primaryView_->addAnimation(
        ui::LayerAnimation::basic(kOpacityKey, {1}, {0}, kPrimaryFadeOutDuration), kOpacityKey);
    // The final alpha is set at once here as well. The view stays in the hierarchy, transparent,
    // until buildTheme replaces it or it is faded in again.
    primaryView_->setAlpha(0);
}

void ViewController::playThemeAnimation(std::string_view eventName) {
    if (primaryView_ && primaryView_->animations()) primaryView_->animations()->play(eventName);
}

void ViewController::hideKeypadAndMenu() {
    if (keypad_) {
        // The animation works on its own copies, so it still refers to this keypad if
        // rebuildKeypad puts another into keypad_ before it ends.
        auto keypad = keypad_;
        auto hidden = keypadDefaultTransform_;
        ui::View::animate(kKeypadHideDuration, [keypad, hidden] {
            keypad->setTransform(hidden);
            keypad->setAlpha(0);
        });
    }
    if (menuButton_) menuButton_->fadeOut();
}

void ViewController::showKeypadAndMenu() {
    if (menuButton_) menuButton_->fadeIn();
    if (!keypad_) return;
    auto keypad = keypad_;
    // The slide starts from the hidden position even for a keypad that rebuildKeypad has just
    // made, which is transparent but has no transform yet.
    keypad->setTransform(keypadDefaultTransform_);
    ui::View::animate(kKeypadShowDuration,
                      [keypad] { keypad->setTransform(ui::AffineTransform::identity()); });
    ui::AnimationOptions easeIn;
    easeIn.curve = ui::AnimationCurve::easeIn;
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // The fade is separate from the slide because it uses an ease-in curve; both last
    // kKeypadShowDuration. Its completion reports the keypad as ready without looking at the
    // finished flag, so an interrupted fade counts too.
    ui::View::animate(
        kKeypadShowDuration, 0, easeIn, [keypad] { keypad->setAlpha(1); },
        [weak](bool /*finished*/) {
            if (auto self = weak.lock()) self->keypadBecameReady();
        });
}

void ViewController::keypadBecameReady() {
    // The keypad is shown again after theme changes, but onKeypadReady is called for the first
    // time alone. A callback set after that moment is not called.
    if (isKeypadReady_) return;
    isKeypadReady_ = true;
    if (onKeypadReady) onKeypadReady();
}

void ViewController::showMenuButton(std::optional<core::Color> tint) {
    if (!menuButton_) return;
    // A tint lets the button be shown in a colour other than the theme's. The keypad is left as it
    // is, unlike in showKeypadAndMenu.
    if (tint) menuButton_->setColors(*tint, std::nullopt);
    menuButton_->fadeIn();
}

void ViewController::removeLaunchView() {
    if (!launchView_) return;
    launchView_->removeFromSuperview();
    // The reset matters as much as the removal: viewWillAppear would put a launch view without a
    // superview back on the screen.
    launchView_.reset();
}

void ViewController::clearCalculator() {
    // This and the two calls below reach the calculator directly instead of through handleKey, so
    // they make no sound, show no refusal and send the state no key event. A caller that wants a
    // sound asks for it separately.
    calculator_.reset();
}

void ViewController::enterDigit(int digit) {
    // The result is dropped, so a digit the calculator refuses passes without notice.
    calculator_.appendDigit(digit);
}

void ViewController::deleteLast() {
    calculator_.deleteBackward();
}

void ViewController::hideReadout() {
    // The readout may be missing while the primary view is already there, so both are checked,
    // here and in the two methods below.
    if (primaryView_ && primaryView_->readout()) primaryView_->readout()->setHidden(true);
}

void ViewController::showReadout() {
    if (primaryView_ && primaryView_->readout()) primaryView_->readout()->setHidden(false);
}

void ViewController::setReadoutTapHint(bool isOn) {
    if (primaryView_ && primaryView_->readout()) primaryView_->readout()->setTapHint(isOn);
}

void ViewController::playNumberSound() {
    play(sounds_ ? sounds_->numberUpGroup : nullptr);
}

void ViewController::playEqualsSound() {
    play(sounds_ ? sounds_->equalsUpGroup : nullptr);
}

void ViewController::presentOverlay(std::shared_ptr<ui::View> overlay) {
    if (!overlay) return;
    auto mainView = view();
    overlay->setFrame(mainView->bounds());
    overlay->setAlpha(0);
    mainView->addSubview(overlay);
    // The list lets layoutMainView keep the overlay as large as the main view. Whoever presented
    // it takes it away by removing it from its superview, and the next layout then drops it from
    // the list.
    overlays_.push_back(overlay);
    ui::View::animate(kOverlayFadeInDuration, [overlay] { overlay->setAlpha(1); });
}

bool ViewController::showNotification(const keystone::NotificationV2& notice, bool force,
                                      std::function<void(const std::string& linkId)> action) {
    // Asked without recording: a notice counts as shown only once its screen is up.
    if (!notice.shouldShow(false, force)) return false;
    // Copies the notice, because the presentation may be decided after this method has returned. A
    // failed one is logged and not recorded, so it does not count as shown.
    auto record = [notice, force](bool presented) {
        if (presented) {
            notice.recordShowing(force);
        } else {
            applog::general().error("Notice %{public}s could not be presented", notice.id);
        }
    };
    // This notice is shown as the skin picker instead of a notification screen, so action is not
    // used for it. True here means that the picker has been asked for; record hears later whether
    // it came up.
    if (notice.id == kSkinPickerNoticeId) {
        showSkinPicker("wireframe", record);
        return true;
    }
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    // May run after a dismissal, so it holds copies of the notice and its callbacks and looks the
    // controller up again. If the controller has gone, nothing is recorded.
    auto present = [weak, notice, action, record] {
        auto self = weak.lock();
        if (!self) return false;
        auto screen = keystone::NotificationViewController::make(notice);
        screen->onLinkTapped = action;
        screen->modalPresentationStyle = ui::ModalPresentationStyle::formSheet;
        screen->modalTransitionStyle = ui::ModalTransitionStyle::coverVertical;
        screen->sheetDetent = ui::SheetDetent::medium;
        screen->prefersGrabberVisible = true;
        bool presented = self->present(screen, true);
        record(presented);
        return presented;
    };
    // With nothing in the way the real result is returned. On the other path the method returns
    // true before the notice is up, so a caller can read true as accepted but not as shown.
    if (!presentsSomething(*this)) return present();
    // Whatever is up goes first; the notice follows once it has left.
    dismiss(true, [present] { present(); });
    return true;
}

std::shared_ptr<ui::ViewController> ViewController::hostViewController() {
    // The nearest controller around the view is preferred. Without one the window's root is used,
    // and without a window the result is null, which callers must expect.
    if (auto* controller = ui::enclosingViewController(*view())) {
        return controller->sharedAs<ui::ViewController>();
    }
    ui::Window* window = view()->window();
    return window ? window->rootViewController() : nullptr;
}

}  // namespace calc
