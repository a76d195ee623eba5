#include "platform/ui/ResourceLookup.h"

#include <fstream>
#include <iterator>

#include "platform/core/Resources.h"

namespace ui {

std::filesystem::path resourcePath(std::string_view relativePath) {
    return core::resourcesDirectory() / std::filesystem::path(relativePath);
}

std::optional<std::vector<std::uint8_t>> readResource(std::string_view relativePath) {
    std::ifstream in(resourcePath(relativePath), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace ui
