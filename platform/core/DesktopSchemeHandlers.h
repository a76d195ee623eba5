#pragma once

// Which address schemes the desktop has a handler for, from the shared MIME association files:
// "mimeapps.list" in the user's and the system's config folders, and "mimeapps.list",
// "defaults.list" and "mimeinfo.cache" in each applications folder of the data folders. A scheme
// counts as handled when some file lists an application for "x-scheme-handler/<scheme>".
// Reading these few small local files is the cheap test; asking xdg-mime would start a process
// and wait for it.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class DesktopSchemeHandlers {
public:
    // The association files, most important first, from XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
    // XDG_DATA_HOME and XDG_DATA_DIRS (with their standard defaults).
    static std::vector<std::filesystem::path> standardFiles();
    // Reads the files that exist; missing or unreadable ones are skipped.
    static DesktopSchemeHandlers load(const std::vector<std::filesystem::path>& files);
    // Adds the associations of one file's text.
    void addFileText(std::string_view text);

    bool hasHandler(std::string_view scheme) const { return schemes_.contains(scheme); }
    const std::set<std::string, std::less<>>& schemes() const { return schemes_; }

private:
    std::set<std::string, std::less<>> schemes_;
};

}  // namespace core
