/*
 * Creates the parent folders, then replaces the file's content, turning each failure along the way
 * into a false result.
 */
#include "tools/assetgen/FileOutput.h"

#include <fstream>
#include <system_error>

namespace assetgen {

bool writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushed before the state is tested, so an error on buffered bytes still counts.
    return static_cast<bool>(out.flush());
}

}  // namespace assetgen
