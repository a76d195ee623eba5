#include "platform/core/Resources.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace core {
namespace {

std::optional<std::filesystem::path>& overrideFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

}  // namespace

std::filesystem::path executableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path resourcesDirectory() {
    if (overrideFolder()) return *overrideFolder();
    if (const char* dir = std::getenv("CALC_RESOURCES_DIR"); dir && *dir) return dir;
    return executableDirectory() / "resources";
}

void setResourcesDirectory(std::filesystem::path folder) {
    overrideFolder() = std::move(folder);
}

}  // namespace core
