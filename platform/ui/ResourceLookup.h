#pragma once

// Where the toolkit reads its resource files (fonts, pictures) from: one small function, so the
// lookup can move to the bundle's API without touching its callers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// The path of a file of the app's resources, such as "fonts/Inter-Bold.otf" or "button-7.png".
std::filesystem::path resourcePath(std::string_view relativePath);
// Its bytes; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> readResource(std::string_view relativePath);

}  // namespace ui
