#pragma once

// The haptic hardware as the shared framework's haptic engine drives it. HapticSystem answers
// whether the hardware has haptics and creates a HapticDevice (the engine proper); the device
// starts and stops, makes players for patterns, and reports through its callbacks when it stopped
// on its own (with a reason), when it was reset, and when all its players finished. The desktop
// has no haptics: the native system is a NullHapticSystem. Simulated ones for tests are in
// SimulatedHaptics.h. Callbacks are called on the UI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/HapticPattern.h"
#include "platform/core/ScopedService.h"

namespace core {

// Why a device stopped on its own; the raw values are the phone platform's, and a device may
// report a value outside this list.
enum class HapticStopReason : int {
    systemError = -1,
    audioSessionInterrupt = 1,
    applicationSuspended = 2,
    idleTimeout = 3,
    notifyWhenFinished = 4,
    engineDestroyed = 5,
    gameControllerDisconnect = 6,
};

// What a device does once all its players have finished.
enum class HapticFinishedAction { stopEngine, leaveRunning };

class HapticPatternPlayer {
public:
    virtual ~HapticPatternPlayer() = default;
    // Starts playing at `atTime` seconds of the device's clock (0: at once). False, with the
    // reason in *error, when it cannot.
    virtual bool start(double atTime, std::string* error = nullptr) = 0;
    virtual bool stop(double atTime, std::string* error = nullptr) = 0;
};

class HapticDevice {
public:
    virtual ~HapticDevice() = default;

    // Configuration, set before starting.
    bool playsHapticsOnly = false;
    bool isAutoShutdownEnabled = false;

    // The device stopped without being asked to (idle, interrupted, all players finished, ...).
    std::function<void(HapticStopReason reason)> onStopped;
    // The device was reset and lost its players; it must be started again.
    std::function<void()> onReset;
    // All players finished (error: why, when they ended on a failure); answers what to do next.
    // Unset, the device keeps running.
    std::function<HapticFinishedAction(const std::optional<std::string>& error)> onPlayersFinished;

    // Starts the device. False, with the reason in *error, when it cannot.
    virtual bool start(std::string* error = nullptr) = 0;
    virtual void stop() = 0;
    // A player for pattern, or null (and the reason in *error) when the device rejects it.
    virtual std::shared_ptr<HapticPatternPlayer> makePlayer(const HapticPattern& pattern,
                                                            std::string* error = nullptr) = 0;

protected:
    void fireStopped(HapticStopReason reason) const {
        if (onStopped) onStopped(reason);
    }
    void fireReset() const {
        if (onReset) onReset();
    }
    HapticFinishedAction firePlayersFinished(const std::optional<std::string>& error) const {
        return onPlayersFinished ? onPlayersFinished(error) : HapticFinishedAction::leaveRunning;
    }
};

class HapticSystem {
public:
    virtual ~HapticSystem() = default;

    // Whether the hardware can play haptics.
    virtual bool supportsHaptics() const = 0;
    // A new device, or null with the reason in *error.
    virtual std::shared_ptr<HapticDevice> createDevice(std::string* error = nullptr) = 0;

    // The process's haptic system (a NullHapticSystem until replaced).
    static std::shared_ptr<HapticSystem> shared();
    // Installs system (null: a fresh NullHapticSystem); answers the previous one.
    static std::shared_ptr<HapticSystem> setShared(std::shared_ptr<HapticSystem> system);
};
using ScopedHapticSystem = ScopedService<HapticSystem, &HapticSystem::setShared>;

// Hardware without haptics: supports nothing and creates no device.
class NullHapticSystem : public HapticSystem {
public:
    bool supportsHaptics() const override { return false; }
    std::shared_ptr<HapticDevice> createDevice(std::string* error = nullptr) override;
};

}  // namespace core
