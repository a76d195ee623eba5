/*
 * Resolves resource paths against the core resources directory; reading goes through the same
 * resolution, so both functions agree on a file's location.
 */
#include "platform/ui/ResourceLookup.h"

#include "platform/core/Bundle.h"
#include "platform/core/Resources.h"

namespace ui {

std::filesystem::path resourcePath(std::string_view relativePath) {
    return core::resourcesDirectory() / std::filesystem::path(relativePath);
}

std::optional<std::vector<std::uint8_t>> readResource(std::string_view relativePath) {
    return core::readFileData(resourcePath(relativePath));
}

}  // namespace ui
