/*
 * Tries one source after another and returns the first that names a folder. Nothing is cached, so
 * a changed environment variable shows at the next call, while a folder set by hand outranks them
 * all until it is reset.
 */
#include "platform/core/ConfigDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace core {
namespace {

std::optional<std::filesystem::path>& overrideFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::optional<std::filesystem::path> homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also gives 0, with found left null, so both are tested. The entry's
    // strings lie in buffer, so the path must be built before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> configDirectory() {
    if (overrideFolder()) return overrideFolder();
    if (const char* dir = std::getenv("CALC_CONFIG_DIR"); dir && *dir) return dir;
    // Relative values of XDG_CONFIG_HOME are invalid and ignored, as the base-directory rules say.
    if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && *dir == '/') return dir;
    if (auto home = homeDirectory()) return *home / ".config";
    return std::nullopt;
}

void setConfigDirectory(std::optional<std::filesystem::path> folder) {
    overrideFolder() = std::move(folder);
}

}  // namespace core
