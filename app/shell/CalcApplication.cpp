#include "app/shell/CalcApplication.h"

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/shell/DefaultState.h"
#include "app/shell/FirstRunState.h"
#include "app/shell/LaunchState.h"
#include "app/shell/StateDump.h"
#include "app/shell/SwapThemeState.h"
#include "keystone/AppInfo.h"
#include "platform/core/AddressOpener.h"
#include "platform/core/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace calc {
CalcApplication::CalcApplication() : CalcApplication(Options{}) {}

CalcApplication::CalcApplication(Options options, ViewController::ThemeLoader themeLoader)
    : options_(std::move(options)), controller_(ViewController::make(std::move(themeLoader))) {
    // Both callbacks capture a bare this, while the controller is shared and may outlive this
    // object; the destructor therefore clears them.
    controller_->onSoundPlayed = [this](const PlayerGroup& group) {
        soundsPlayed_.push_back(group.name);
    };
    controller_->onKeypadReady = [this] { keypadReady(); };
}

CalcApplication::~CalcApplication() {
    controller_->onSoundPlayed = nullptr;
    controller_->onKeypadReady = nullptr;
}

void CalcApplication::didFinishLaunching(ui::Window& window) {
    // So that the settings can tell which of the maker's apps are installed and open them.
    keystone::AppInfo::configureAppSchemes(*core::Bundle::main(), *core::AddressOpener::shared());
    navigation_ = std::make_shared<ui::NavigationController>(controller_);
    // The bar only carries the menu button; the screen below it takes every other touch.
    navigation_->navigationBar()->passesTouchesThrough = true;
    window.setRootViewController(navigation_);
}

void CalcApplication::willEnterForeground() {
    controller_->willEnterForegroundExcludingStartup();
}

// Later frames fall through because the time is already set. The test is whether the optional
// holds a value, so a reading of 0 counts; without a clock nothing is recorded.
void CalcApplication::didDrawFirstFrame() {
    if (firstFrameMs_ || !options_.elapsedMilliseconds) return;
    firstFrameMs_ = options_.elapsedMilliseconds();
    reportStartup();
}

bool CalcApplication::isShowingLaunchScreen() const {
    return controller_ && controller_->launchView() != nullptr;
}

void CalcApplication::keypadReady() {
    if (keypadReadyMs_ || !options_.elapsedMilliseconds) return;
    keypadReadyMs_ = options_.elapsedMilliseconds();
    reportStartup();
}

// Called after either time arrives, in whichever order, and passes only on the call that completes
// the pair. Times of 412.34 and 980 give "startup: first_frame_ms=412.3 keypad_ready_ms=980.0".
void CalcApplication::reportStartup() {
    if (!options_.startupReport || reported_ || !firstFrameMs_ || !keypadReadyMs_) return;
    reported_ = true;
    char line[128];
    std::snprintf(line, sizeof line, "startup: first_frame_ms=%.1f keypad_ready_ms=%.1f",
                  *firstFrameMs_, *keypadReadyMs_);
    if (options_.report) {
        options_.report(line);
    } else {
        std::cerr << line << std::endl;
    }
}

// A null state gives an empty name, and a state class not tested for here gives "unknown", so a
// new state needs its own line.
std::string CalcApplication::stateName(const State* state) {
    if (!state) return "";
    if (dynamic_cast<const LaunchState*>(state)) return "LaunchState";
    if (dynamic_cast<const FirstRunState*>(state)) return "FirstRunState";
    if (dynamic_cast<const DefaultState*>(state)) return "DefaultState";
    if (dynamic_cast<const SwapThemeState*>(state)) return "SwapThemeState";
    return "unknown";
}

std::string CalcApplication::accessibilityAnnouncement() const {
    auto primary = controller_->primaryView();
    if (!primary) return {};
    std::string message = outOfRangeText(*primary);
    if (!message.empty()) return message;
    nlohmann::json items = readoutItems(primary->readout().get());
    if (!items.empty() && items.back() == "=") return rowText(*primary);
    return {};
}

nlohmann::json CalcApplication::stateDump() const {
    nlohmann::json dump;
    dump["state"] = stateName(controller_->state().get());
    const auto& theme = controller_->currentTheme();
    dump["themeId"] = theme ? nlohmann::json(theme->info().id) : nlohmann::json(nullptr);
    auto primary = controller_->primaryView();
    dump["readout"] = readoutItems(primary ? primary->readout().get() : nullptr);
    dump["row"] = primary ? rowText(*primary) : "";
    dump["outOfRangeText"] = primary ? outOfRangeText(*primary) : "";
    const auto& keypad = controller_->keypad();
    dump["keypadVisible"] =
        keypad && keypad->superview() && !keypad->isHidden() && keypad->alpha() > 0.01;
    dump["stage"] = primary ? stageState(*primary) : nlohmann::json(nullptr);
    dump["keypad"] = keypadState(keypad.get());
    const auto& record = controller_->persistentState();
    nlohmann::json persistent = nullptr;
    if (record) {
        if (auto document = record->encode()) {
            persistent = nlohmann::json::parse(*document, nullptr, false);
        }
    }
    dump["persistent"] = persistent;
    dump["tutorial"] = {{"lesson", controller_->tutorial() &&
                                       controller_->tutorial()->currentLesson().has_value()}};
    if (const auto* firstRun = dynamic_cast<const FirstRunState*>(controller_->state().get());
        firstRun && firstRun->launchSequence()) {
        dump["intro"] = introState(*firstRun->launchSequence());
    }
    const ui::Window* window = controller_->view() ? controller_->view()->window() : nullptr;
    dump["missingGlyphs"] = window ? missingGlyphs(*window) : "";
    dump["sounds"] = soundsPlayed_;
    soundsPlayed_.clear();
    return dump;
}

}  // namespace calc
