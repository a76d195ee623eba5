/*
 * Keeps the process-wide pasteboard in one slot, filled on first use and exchanged by setGeneral.
 */
#include "platform/core/Pasteboard.h"

#include <utility>

namespace core {
namespace {

std::shared_ptr<Pasteboard>& generalPasteboard() {
    static std::shared_ptr<Pasteboard> pasteboard;
    return pasteboard;
}

}  // namespace

std::shared_ptr<Pasteboard> Pasteboard::general() {
    auto& pasteboard = generalPasteboard();
    // Also applies after null was installed, so callers get a usable object.
    if (!pasteboard) pasteboard = std::make_shared<MemoryPasteboard>();
    return pasteboard;
}

std::shared_ptr<Pasteboard> Pasteboard::setGeneral(std::shared_ptr<Pasteboard> pasteboard) {
    return std::exchange(generalPasteboard(), std::move(pasteboard));
}

}  // namespace core
