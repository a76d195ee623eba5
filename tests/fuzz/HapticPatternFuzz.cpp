// Feeds arbitrary JSON to the haptic pattern builder: it must answer a pattern or nothing, and a
// pattern's events must lie within its duration.

#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/HapticPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    auto pattern = core::HapticPattern::fromDictionary(json);
    if (!pattern) {
        if (pattern.error().empty()) std::abort();
        return 0;
    }
    for (const auto& event : pattern->events()) {
        if (event.time < 0 || event.duration < 0 ||
            event.time + event.duration > pattern->duration())
            std::abort();
    }
    return 0;
}
