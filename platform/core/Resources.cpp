#include "platform/core/Resources.h"

#include <cstdlib>
#include <optional>
#include <system_error>

// Set by the build: the installed bundle and module folders relative to the installed programs.
#if !defined(CALC_INSTALLED_BUNDLE_DIR) || !defined(CALC_INSTALLED_MODULE_DIR)
#error "the build must define CALC_INSTALLED_BUNDLE_DIR and CALC_INSTALLED_MODULE_DIR"
#endif

namespace core {
namespace {

std::optional<std::filesystem::path>& overrideFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// The installed place, relative to the program's folder, without the "..".
std::filesystem::path installed(const char* relative) {
    return (executableDirectory() / relative).lexically_normal();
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
    // Asked for on every bundle lookup; the program does not move while it runs.
    static const std::filesystem::path found = [] {
        std::error_code ec;
        auto beside = executableDirectory() / "resources";
        if (std::filesystem::is_directory(beside, ec)) return beside;
        return installed(CALC_INSTALLED_BUNDLE_DIR);
    }();
    return found;
}

void setResourcesDirectory(std::filesystem::path folder) {
    overrideFolder() = std::move(folder);
}

std::filesystem::path modulePath(std::string_view file) {
    std::error_code ec;
    auto beside = executableDirectory() / file;
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    return installed(CALC_INSTALLED_MODULE_DIR) / file;
}

}  // namespace core
