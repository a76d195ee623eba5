#pragma once

// Plays designed haptic patterns (AHAP files) on the platform's haptic device. It owns the device
// it creates, keeps track of whether the device must be started again before the next pattern
// (it stops itself whenever all players finish, and may stop or reset for other reasons), and
// logs why it stopped. Hardware without haptics or a device that cannot be made leaves an engine
// whose play() quietly answers nothing. Which patterns to play and when is the caller's choice.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/HapticDevice.h"
#include "platform/core/HapticPattern.h"
#include "platform/core/Log.h"

namespace core {
class Bundle;
}

namespace keystone {

class HapticEngine : public std::enable_shared_from_this<HapticEngine> {
public:
    static constexpr std::string_view kLogSubsystem = "com.fernwick.keystonehaptics";
    static constexpr std::string_view kLogCategory = "haptics";

    // Only fills the fields; touches no hardware. The log defaults to the haptics channel, the
    // system to the process's haptic system.
    static std::shared_ptr<HapticEngine> create(
        std::optional<core::Log> log = std::nullopt,
        std::shared_ptr<core::HapticSystem> system = nullptr);

    // Probes the hardware, creates and configures the device, then starts it.
    void setUp();
    // Starts the device when it needs a start; a failure is logged and tried again next time.
    void startIfNeeded();
    // A player for pattern, or null (without haptics, a device or a pattern, or when the device
    // refuses it).
    std::shared_ptr<core::HapticPatternPlayer> makePlayer(
        const std::optional<core::HapticPattern>& pattern);
    // Starts the device if needed and plays pattern at once; the player, or null.
    std::shared_ptr<core::HapticPatternPlayer> play(
        const std::optional<core::HapticPattern>& pattern);

    // An AHAP pattern: the file's JSON must be an object the platform accepts. Any failure gives
    // nothing, without a log entry.
    static std::optional<core::HapticPattern> loadPattern(const std::filesystem::path& file);
    static std::optional<core::HapticPattern> loadPattern(std::string_view bytes);
    // The pattern `name`.ahap from the framework's bundle (in subdirectory when given).
    static std::optional<core::HapticPattern> loadFrameworkPattern(
        std::string_view name, std::string_view subdirectory = {});

    const core::Log& log() const { return log_; }
    bool supports() const { return supports_; }
    const std::shared_ptr<core::HapticDevice>& engine() const { return engine_; }
    bool engineNeedsStart() const { return engineNeedsStart_; }

    // The text logged for a stop reason (raw values outside the known ones give "Unknown error").
    static std::string_view stopReasonText(core::HapticStopReason reason);

private:
    HapticEngine(core::Log log, std::shared_ptr<core::HapticSystem> system)
        : log_(std::move(log)), system_(std::move(system)) {}

    core::Log log_;
    std::shared_ptr<core::HapticSystem> system_;
    bool supports_ = false;
    std::shared_ptr<core::HapticDevice> engine_;
    bool engineNeedsStart_ = true;
};

}  // namespace keystone
