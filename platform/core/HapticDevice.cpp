/*
 * Keeps the process's haptic system in one function-local static, filled on first use or by an
 * explicit replacement.
 */
#include "platform/core/HapticDevice.h"

#include <utility>

namespace core {
namespace {

std::shared_ptr<HapticSystem>& sharedSystem() {
    static std::shared_ptr<HapticSystem> system;
    return system;
}

}  // namespace

std::shared_ptr<HapticSystem> HapticSystem::shared() {
    auto& system = sharedSystem();
    if (!system) system = std::make_shared<NullHapticSystem>();
    return system;
}

std::shared_ptr<HapticSystem> HapticSystem::setShared(std::shared_ptr<HapticSystem> system) {
    // A null system is stored as it is; the next shared() call finds it empty and creates the
    // NullHapticSystem.
    return std::exchange(sharedSystem(), std::move(system));
}

std::shared_ptr<HapticDevice> NullHapticSystem::createDevice(std::string* error) {
    if (error) *error = "This device has no haptic hardware.";
    return nullptr;
}

}  // namespace core
