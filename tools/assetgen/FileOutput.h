#pragma once

// Writing generated files: creates the folders on the way and reports failure instead of
// throwing, so a generator can name the file it could not write and exit non-zero.

#include <cstdint>
#include <filesystem>
#include <span>

namespace assetgen {

bool writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace assetgen
