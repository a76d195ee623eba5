/*
 * Plays no haptics: calls only change counters, a running flag and a list of patterns, and fail
 * when the test has set a failure text. The system creates devices and keeps them, a device makes
 * players, and a player that starts writes its pattern back into its device. Players look at the
 * running flag on each start, so the device must be started first, and again after a stop or
 * reset.
 */
#include "platform/core/SimulatedHaptics.h"

namespace core {

class SimulatedPatternPlayer : public HapticPatternPlayer {
public:
    SimulatedPatternPlayer(std::weak_ptr<SimulatedHapticDevice> device, HapticPattern pattern)
        : device_(std::move(device)), pattern_(std::move(pattern)) {}

    bool start(double /*atTime*/, std::string* error) override {
        // The weak link lets a player outlive its device; the lock keeps the device alive for the
        // rest of this call.
        auto device = device_.lock();
        if (!device) return failWith(error, "The haptic engine is gone.");
        // Counted before the refusals below, so attempts can exceed the size of played. When a
        // failure is set and the device is also stopped, the failure's text is the one reported.
        ++device->playerStartAttempts;
        if (device->playerStartFailure) return failWith(error, *device->playerStartFailure);
        if (!device->running_) return failWith(error, "The haptic engine is not running.");
        device->played.push_back(pattern_);
        return true;
    }

    bool stop(double /*atTime*/, std::string* /*error*/) override { return true; }

private:
    static bool failWith(std::string* error, const std::string& message) {
        if (error) *error = message;
        return false;
    }

    std::weak_ptr<SimulatedHapticDevice> device_;
    HapticPattern pattern_;
};

bool SimulatedHapticDevice::start(std::string* error) {
    ++startAttempts;
    if (startFailure) {
        if (error) *error = *startFailure;
        return false;
    }
    running_ = true;
    return true;
}

void SimulatedHapticDevice::stop() {
    ++stopCalls;
    running_ = false;
}

std::shared_ptr<HapticPatternPlayer> SimulatedHapticDevice::makePlayer(const HapticPattern& pattern,
                                                                       std::string* error) {
    if (playerFailure) {
        if (error) *error = *playerFailure;
        return nullptr;
    }
    // Refused calls are left out here, unlike startAttempts, which counts them.
    ++playersMade;
    // weak_from_this needs a device owned by a shared_ptr, as createDevice arranges; otherwise the
    // link is empty and every start reports a gone engine.
    return std::make_shared<SimulatedPatternPlayer>(weak_from_this(), pattern);
}

void SimulatedHapticDevice::simulateStop(HapticStopReason reason) {
    // Cleared before the callback, so a handler that restarts the device is not undone afterwards.
    // stopCalls stays as it was, since nobody called stop.
    running_ = false;
    fireStopped(reason);
}

void SimulatedHapticDevice::simulateReset() {
    running_ = false;
    fireReset();
}

void SimulatedHapticDevice::simulateFinishPlayers(const std::optional<std::string>& error) {
    if (firePlayersFinished(error) == HapticFinishedAction::stopEngine) {
        simulateStop(HapticStopReason::notifyWhenFinished);
    }
}

std::shared_ptr<HapticDevice> SimulatedHapticSystem::createDevice(std::string* error) {
    ++createAttempts;
    if (createFailure) {
        if (error) *error = *createFailure;
        return nullptr;
    }
    auto device = std::make_shared<SimulatedHapticDevice>();
    devices.push_back(device);
    return device;
}

}  // namespace core
