/*
 * Keeps the shared count in step with each object's flag, changing it only when a flag flips.
 */
#include "platform/core/FrameDemand.h"

namespace core {
namespace {

int count = 0;

}  // namespace

FrameDemand& FrameDemand::operator=(FrameDemand&& other) noexcept {
    if (this != &other) {
        release();
        // The hold changes owner, so the count stays the same.
        isHeld_ = other.isHeld_;
        other.isHeld_ = false;
    }
    return *this;
}

void FrameDemand::set(bool held) {
    if (held == isHeld_) return;
    isHeld_ = held;
    count += held ? 1 : -1;
}

int FrameDemand::heldCount() {
    return count;
}

}  // namespace core
