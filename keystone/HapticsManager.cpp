/*
 * Keeps the flag in a function-local static that starts true; both methods go through
 * enabledFlag().
 */
#include "keystone/HapticsManager.h"

namespace keystone {
namespace {

bool& enabledFlag() {
    static bool enabled = true;
    return enabled;
}

}  // namespace

bool HapticsManager::isEnabled() {
    return enabledFlag();
}

void HapticsManager::setEnabled(bool enabled) {
    enabledFlag() = enabled;
}

}  // namespace keystone
