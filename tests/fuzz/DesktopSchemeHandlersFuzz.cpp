// Feeds arbitrary text to the MIME association reader: every scheme it reports must be a
// non-empty, lower-case name taken from an "x-scheme-handler/" line.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/DesktopSchemeHandlers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    core::DesktopSchemeHandlers handlers;
    handlers.addFileText(text);
    for (const auto& scheme : handlers.schemes()) {
        if (scheme.empty() || text.find("x-scheme-handler/") == std::string_view::npos)
            std::abort();
        for (char c : scheme) {
            if (c >= 'A' && c <= 'Z') std::abort();
        }
    }
    return 0;
}
