#pragma once

// Haptic hardware simulated for tests: the test decides whether haptics are supported, whether
// creating or starting a device or a player fails (and with which description), and makes the
// device stop on its own, reset, or finish its players. Every call is counted.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/HapticDevice.h"

namespace core {

class SimulatedHapticDevice : public HapticDevice,
                              public std::enable_shared_from_this<SimulatedHapticDevice> {
public:
    // Failures to simulate, each with its description; nothing means success.
    std::optional<std::string> startFailure;
    std::optional<std::string> playerFailure;
    std::optional<std::string> playerStartFailure;

    bool start(std::string* error = nullptr) override;
    void stop() override;
    std::shared_ptr<HapticPatternPlayer> makePlayer(const HapticPattern& pattern,
                                                    std::string* error = nullptr) override;

    bool isRunning() const { return running_; }

    // The device stops on its own: it is no longer running and reports reason through onStopped.
    void simulateStop(HapticStopReason reason);
    // The device resets: it is no longer running and reports through onReset.
    void simulateReset();
    // Every player finishes: onPlayersFinished decides; on stopEngine the device stops and
    // reports HapticStopReason::notifyWhenFinished, as a real one does.
    void simulateFinishPlayers(const std::optional<std::string>& error = std::nullopt);

    int startAttempts = 0;
    int stopCalls = 0;
    int playersMade = 0;
    int playerStartAttempts = 0;
    // The patterns of the players that started, in order.
    std::vector<HapticPattern> played;

private:
    friend class SimulatedPatternPlayer;
    bool running_ = false;
};

class SimulatedHapticSystem : public HapticSystem {
public:
    bool supports = true;
    // Creating a device fails with this description.
    std::optional<std::string> createFailure;

    bool supportsHaptics() const override {
        ++capabilityQueries;
        return supports;
    }
    std::shared_ptr<HapticDevice> createDevice(std::string* error = nullptr) override;

    mutable int capabilityQueries = 0;
    int createAttempts = 0;
    // Every device created, in order.
    std::vector<std::shared_ptr<SimulatedHapticDevice>> devices;
};

}  // namespace core
