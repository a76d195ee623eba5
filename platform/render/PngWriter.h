#pragma once

// PNG output of RGBA images (rows top to bottom), for screenshots.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/scene/Texture.h"

namespace render {

// None for an empty image or one whose pixel data does not match its size.
std::optional<std::vector<std::uint8_t>> encodePng(const scene::Image& image);
// False (logged) when the image cannot be encoded or the file cannot be written.
bool writePng(const std::filesystem::path& path, const scene::Image& image);

}  // namespace render
