// Feeds arbitrary bytes to the app record's decoder. A record it reads must write back to a
// document that reads as the same record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/shell/PersistentState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto state = calc::PersistentState::decode(text);
    if (!state) {
        if (state.error().empty()) std::abort();
        return 0;
    }
    // Texts parsed from JSON are UTF-8, so the record can always be written.
    auto written = state->encode();
    if (!written) std::abort();
    auto again = calc::PersistentState::decode(*written);
    if (!again || again->currentThemeId != state->currentThemeId ||
        again->isFirstRun != state->isFirstRun ||
        again->playSoundAndMusic != state->playSoundAndMusic ||
        again->sessionCount != state->sessionCount || again->tutorial != state->tutorial) {
        std::fprintf(stderr, "app record does not survive a write:\n%s\n", written->c_str());
        std::abort();
    }
    return 0;
}
