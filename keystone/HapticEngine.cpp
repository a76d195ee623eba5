/*
 * Turns AHAP data into haptic patterns and plays them on a device that is created once in setUp
 * and started again on demand. Until setUp has run on an engine from create, supports_ is false
 * and engine_ is null, so makePlayer and play answer null. The stop and reset handlers only raise
 * engineNeedsStart_; the start itself waits for the next startIfNeeded, which play runs before it
 * asks for a player. The static loaders touch none of this state, and each of them ends in the
 * loadPattern that takes bytes.
 */
#include "keystone/HapticEngine.h"

#include <string>

#include <nlohmann/json.hpp>

#include "keystone/FrameworkBundle.h"
#include "platform/core/Bundle.h"
#include "platform/core/JsonDocument.h"

namespace keystone {

std::shared_ptr<HapticEngine> HapticEngine::create(std::optional<core::Log> log,
                                                   std::shared_ptr<core::HapticSystem> system) {
    core::Log channel =
        log ? std::move(*log) : core::Log(std::string(kLogSubsystem), std::string(kLogCategory));
    if (!system) system = core::HapticSystem::shared();
    // The constructor is private, so std::make_shared could not reach it. The shared owner made
    // here is what lets setUp call weak_from_this.
    return std::shared_ptr<HapticEngine>(new HapticEngine(std::move(channel), std::move(system)));
}

std::string_view HapticEngine::stopReasonText(core::HapticStopReason reason) {
    using Reason = core::HapticStopReason;
    // Without a default label the compiler can warn when a new reason has no text; raw values
    // outside the enumeration fall through to the return below.
    switch (reason) {
        case Reason::audioSessionInterrupt: return "Audio session interrupt";
        case Reason::applicationSuspended: return "Application suspended";
        case Reason::idleTimeout: return "Idle timeout";
        case Reason::notifyWhenFinished: return "Notify when finished";
        case Reason::engineDestroyed: return "Engine destroyed";
        case Reason::gameControllerDisconnect: return "Controller disconnected";
        case Reason::systemError: return "System error";
    }
    return "Unknown error";
}

void HapticEngine::setUp() {
    if (!system_->supportsHaptics()) {
        log_.notice("Haptics not supported");
        supports_ = false;
        return;
    }
    supports_ = true;
    std::string error;
    auto device = system_->createDevice(&error);
    if (!device) {
        // supports_ stays true here, so supports() alone does not promise a device. makePlayer
        // tests engine_ as well.
        log_.error("could not create engine %{public}s", error);
        return;
    }
    engine_ = device;
    engine_->playsHapticsOnly = true;
    engine_->isAutoShutdownEnabled = true;
    // Stop whenever every player has finished; the stop handler then marks the device for a
    // start before the next pattern.
    engine_->onPlayersFinished = [](const std::optional<std::string>&) {
        return core::HapticFinishedAction::stopEngine;
    };
    // The device is owned by this object and keeps the handlers, so a strong pointer in them would
    // form a cycle and neither would be freed.
    std::weak_ptr<HapticEngine> weak = weak_from_this();
    engine_->onStopped = [weak](core::HapticStopReason reason) {
        auto self = weak.lock();
        if (!self) return;
        self->log_.notice("Stop Handler: The engine stopped for reason: %{public}s",
                          stopReasonText(reason));
        self->engineNeedsStart_ = true;
    };
    // A reset device has stopped and lost its players; without this it would stay silent until
    // some later stop marked it for a start.
    engine_->onReset = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->log_.info("Reset Handler: the engine will be started before the next pattern");
        self->engineNeedsStart_ = true;
    };
    // engineNeedsStart_ begins as true, so this makes the first start. The handlers are already in
    // place by then, and a stop soon after it is noticed.
    startIfNeeded();
}

void HapticEngine::startIfNeeded() {
    if (!engineNeedsStart_ || !engine_) return;
    std::string error;
    if (engine_->start(&error)) {
        // Cleared only after a successful start, so a failure leaves the flag up for the next
        // call.
        engineNeedsStart_ = false;
    } else {
        log_.error("Could not start engine: %{public}s", error);
    }
}

std::shared_ptr<core::HapticPatternPlayer> HapticEngine::makePlayer(
    const std::optional<core::HapticPattern>& pattern) {
    if (!supports_ || !pattern || !engine_) return nullptr;
    return engine_->makePlayer(*pattern);
}

std::shared_ptr<core::HapticPatternPlayer> HapticEngine::play(
    const std::optional<core::HapticPattern>& pattern) {
    // Runs before the pattern is looked at: an empty pattern can still start the device, although
    // the answer is then null.
    startIfNeeded();
    auto player = makePlayer(pattern);
    if (!player) return nullptr;
    // A player that cannot start is handed back all the same; nothing is logged.
    player->start(0);
    return player;
}

std::optional<core::HapticPattern> HapticEngine::loadPattern(std::string_view bytes) {
    auto json = core::openJsonObject(bytes);
    if (!json) return std::nullopt;
    auto pattern = core::HapticPattern::fromDictionary(*json);
    if (!pattern) return std::nullopt;
    return std::move(pattern).value();
}

std::optional<core::HapticPattern> HapticEngine::loadPattern(const std::filesystem::path& file) {
    auto data = core::readFileData(file);
    if (!data) return std::nullopt;
    // The view borrows the bytes of data, which outlives the call.
    return loadPattern(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

std::optional<core::HapticPattern> HapticEngine::loadFrameworkPattern(
    std::string_view name, std::string_view subdirectory) {
    auto file = frameworkBundle()->path(name, "ahap", subdirectory);
    if (!file) return std::nullopt;
    return loadPattern(*file);
}

}  // namespace keystone
