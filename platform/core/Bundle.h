#pragma once

// The app's bundle: its resources folder and the information keys of the Info.json at the
// folder's root ("CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion",
// "USER_GROUP_NAME", and any configuration the app keeps there). It finds, lists and reads
// resources; lookups never leave the folder (a name with ".." or an absolute path finds nothing).
// What the keys mean is left to the app and the shared framework.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Base64.h"
#include "platform/core/ScopedService.h"

namespace core {

class Bundle {
public:
    // The bundle rooted at `root`, its information read from root/Info.json. A missing file gives
    // no information keys; a broken one is logged and gives none either.
    explicit Bundle(std::filesystem::path root);
    // A bundle with the given information dictionary (tests, or a bundle without Info.json).
    Bundle(std::filesystem::path root, nlohmann::json info);

    // The app's bundle: the one installed with setMain, else the one at resourcesDirectory()
    // (reloaded when that folder changes).
    static std::shared_ptr<const Bundle> main();
    // Installs bundle as the main one (null: back to resourcesDirectory()); answers the previous
    // installed one.
    static std::shared_ptr<const Bundle> setMain(std::shared_ptr<const Bundle> bundle);

    const std::filesystem::path& resourcePath() const { return root_; }

    // The resource `name` + "." + extension (just `name` when extension is empty) in
    // subdirectory (or the root), when it exists (file or folder).
    std::optional<std::filesystem::path> path(std::string_view name, std::string_view extension,
                                              std::string_view subdirectory = {}) const;
    // Every file below subdirectory (the root when empty), recursively, sorted; only those
    // with the extension when one is given. An unknown or escaping folder lists nothing.
    std::vector<std::filesystem::path> files(std::string_view subdirectory = {},
                                             std::string_view extension = {}) const;
    // The bytes of a resource, or nothing when it is missing or unreadable.
    std::optional<Data> data(std::string_view name, std::string_view extension,
                             std::string_view subdirectory = {}) const;
    std::optional<std::string> text(std::string_view name, std::string_view extension,
                                    std::string_view subdirectory = {}) const;

    // The information dictionary (an object, possibly empty).
    const nlohmann::json& infoDictionary() const;
    // The value under key, of any JSON type, or null.
    const nlohmann::json* infoValue(std::string_view key) const;
    // The value under key when it is text.
    std::optional<std::string> infoString(std::string_view key) const;
    // "CFBundleIdentifier" when it is non-empty text.
    std::optional<std::string> identifier() const;

private:
    // The resource's place under root, or nothing when the parts would leave it.
    std::optional<std::filesystem::path> resolve(std::string_view subdirectory,
                                                 std::string_view file) const;

    std::filesystem::path root_;
    // Behind a pointer so that includers need not parse the JSON library.
    std::shared_ptr<const nlohmann::json> info_;
};

using ScopedMainBundle = ScopedService<const Bundle, &Bundle::setMain>;

// Reads a whole file; nothing when it cannot be read.
std::optional<Data> readFileData(const std::filesystem::path& file);

}  // namespace core
