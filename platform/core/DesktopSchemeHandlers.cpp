/*
 * Collects the schemes that have a handler into one set. standardFiles names the candidate files
 * from the environment, load reads those it can, and addFileText parses each text line by line.
 * Parsing only adds to the set, so the order of the files does not change the result.
 */
#include "platform/core/DesktopSchemeHandlers.h"

#include <cstdlib>

#include "platform/core/Bundle.h"

namespace core {
namespace {

constexpr std::string_view kSchemePrefix = "x-scheme-handler/";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A relative value counts as unset and gives the fallback.
std::filesystem::path envFolder(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? std::filesystem::path(value) : fallback;
}

// The fallback replaces an unset or empty variable only. Empty and relative items are dropped, so
// "/a::b:/c" gives /a and /c, and a list of relative items gives no folders.
std::vector<std::filesystem::path> envFolderList(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    std::string_view list = value && *value ? std::string_view(value) : fallback;
    std::vector<std::filesystem::path> out;
    while (!list.empty()) {
        std::size_t end = list.find(':');
        std::string_view item = list.substr(0, end);
        if (!item.empty() && item.front() == '/') out.emplace_back(item);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

std::vector<std::filesystem::path> DesktopSchemeHandlers::standardFiles() {
    const char* homeText = std::getenv("HOME");
    // Without HOME the defaults below still need an absolute base; files that cannot be read there
    // are skipped by load.
    std::filesystem::path home = homeText && *homeText ? homeText : "/nonexistent";
    std::vector<std::filesystem::path> files;
    files.push_back(envFolder("XDG_CONFIG_HOME", home / ".config") / "mimeapps.list");
    for (const auto& folder : envFolderList("XDG_CONFIG_DIRS", "/etc/xdg"))
        files.push_back(folder / "mimeapps.list");
    std::vector<std::filesystem::path> dataFolders{
        envFolder("XDG_DATA_HOME", home / ".local/share")};
    for (const auto& folder : envFolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        dataFolders.push_back(folder);
    // With no variable but HOME set this makes 11 files: two from the config folders and three for
    // each of three data folders.
    for (const auto& folder : dataFolders) {
        for (const char* name : {"mimeapps.list", "defaults.list", "mimeinfo.cache"})
            files.push_back(folder / "applications" / name);
    }
    return files;
}

DesktopSchemeHandlers DesktopSchemeHandlers::load(const std::vector<std::filesystem::path>& files) {
    DesktopSchemeHandlers handlers;
    for (const auto& file : files) {
        if (auto bytes = readFileData(file)) {
            handlers.addFileText(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        }
    }
    return handlers;
}

void DesktopSchemeHandlers::addFileText(std::string_view text) {
    // Lines ahead of the first section header are ignored.
    bool counting = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The npos test ends the loop after a last line without a newline; npos + 1 would wrap to
        // 0 and read that line forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Removed associations take handlers away; every other section offers them.
            counting = line != "[Removed Associations]";
            continue;
        }
        std::size_t equals = line.find('=');
        if (!counting || equals == std::string_view::npos) continue;
        std::string_view type = trim(line.substr(0, equals));
        std::string_view applications = trim(line.substr(equals + 1));
        // A value of nothing but semicolons names no application, so it must not count as a
        // handler.
        while (!applications.empty() && applications.front() == ';')
            applications.remove_prefix(1);
        if (!type.starts_with(kSchemePrefix) || applications.empty()) continue;
        std::string scheme(type.substr(kSchemePrefix.size()));
        // Schemes are stored in lower case and hasHandler compares exactly, so
        // "x-scheme-handler/HTTP=a.desktop" is found as "http" and not as "HTTP".
        for (char& c : scheme) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (!scheme.empty()) schemes_.insert(std::move(scheme));
    }
}

}  // namespace core
