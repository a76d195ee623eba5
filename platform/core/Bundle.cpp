/*
 * Finds, lists and reads resources below one root folder and answers lookups in its information
 * dictionary. Named lookups pass through resolve(), which checks the text of each part, and
 * path(), which checks that the result exists; data() and text() then read what path() found. The
 * dictionary is loaded once by the constructor and stays constant, so copies of a bundle share it.
 * main() prefers an installed bundle and otherwise keeps a loaded one for the current resources
 * folder.
 */
#include "platform/core/Bundle.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace core {
namespace {

// An installed bundle hides the loaded one without dropping it, so removing the override brings
// the cached bundle back if the folder is still the same.
struct MainBundle {
    std::shared_ptr<const Bundle> installed;
    std::shared_ptr<const Bundle> loaded;
};

MainBundle& mainBundle() {
    static MainBundle bundle;
    return bundle;
}

// Every failure ends in an empty object, so the constructor needs no error path and
// infoDictionary() can promise an object.
nlohmann::json loadInfo(const std::filesystem::path& root) {
    auto file = root / "Info.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
    auto read = readTextFile(file, {.maxBytes = kMaxDocumentBytes});
    if (!read) {
        defaultLog().error("Cannot read bundle information %{public}s", read.message());
        return nlohmann::json::object();
    }
    auto info = openJsonObject(*read.contents);
    if (!info) {
        defaultLog().error("Bundle information %{public}s is not a JSON object", file.string());
        return nlohmann::json::object();
    }
    return std::move(info).value();
}

// A relative path that stays inside its base: no root, no "..", no empty text, no NUL.
bool isContained(const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) return false;
    // Looks at whole components: "a/..b" is accepted, while "a/../b" is refused even though it
    // would end up inside.
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return relative.native().find('\0') == std::string::npos;
}

// A file that is there but refused is worth a line; a missing one is the caller's to report.
void logRefusedFile(FileReadError error, const std::string& message) {
    if (error == FileReadError::notRegularFile || error == FileReadError::tooLarge) {
        defaultLog().error("%{public}s", message);
    }
}

}  // namespace

// loadInfo() reads root_ after the parameter was moved from, which works because root_ is declared
// before info_ and so is initialised first.
Bundle::Bundle(std::filesystem::path root)
    : root_(std::move(root)), info_(std::make_shared<const nlohmann::json>(loadInfo(root_))) {}

Bundle::Bundle(std::filesystem::path root, nlohmann::json info)
    : root_(std::move(root)),
      info_(std::make_shared<const nlohmann::json>(info.is_object() ? std::move(info)
                                                                    : nlohmann::json::object())) {}

const nlohmann::json& Bundle::infoDictionary() const {
    return *info_;
}

std::shared_ptr<const Bundle> Bundle::main() {
    MainBundle& bundle = mainBundle();
    if (bundle.installed) return bundle.installed;
    auto root = resourcesDirectory();
    // Only a different folder causes a reload; an edited Info.json in the same folder is not
    // noticed. Bundles handed out before stay valid through their shared pointers.
    if (!bundle.loaded || bundle.loaded->resourcePath() != root) {
        bundle.loaded = std::make_shared<const Bundle>(root);
    }
    return bundle.loaded;
}

std::shared_ptr<const Bundle> Bundle::setMain(std::shared_ptr<const Bundle> replacement) {
    return std::exchange(mainBundle().installed, std::move(replacement));
}

// Both parts are checked before they are joined, because joining an absolute path would throw away
// everything to its left.
std::optional<std::filesystem::path> Bundle::resolve(std::string_view subdirectory,
                                                     std::string_view file) const {
    std::filesystem::path relative;
    if (!subdirectory.empty()) {
        std::filesystem::path sub(subdirectory);
        if (!isContained(sub)) return std::nullopt;
        relative = sub;
    }
    if (!file.empty()) {
        std::filesystem::path name(file);
        if (!isContained(name)) return std::nullopt;
        relative /= name;
    }
    return root_ / relative;
}

std::optional<std::filesystem::path> Bundle::path(std::string_view name, std::string_view extension,
                                                  std::string_view subdirectory) const {
    // An empty name would otherwise resolve to the folder itself and count as found.
    if (name.empty()) return std::nullopt;
    std::string file(name);
    if (!extension.empty()) {
        // The extension may only complete the file name, not add a folder level.
        if (extension.find('/') != std::string_view::npos) return std::nullopt;
        file += '.';
        file += extension;
    }
    auto found = resolve(subdirectory, file);
    // With an error code, a failing file system query counts as not found instead of throwing.
    std::error_code ec;
    if (!found || !std::filesystem::exists(*found, ec)) return std::nullopt;
    return found;
}

std::vector<std::filesystem::path> Bundle::files(std::string_view subdirectory,
                                                 std::string_view extension) const {
    std::vector<std::filesystem::path> out;
    auto folder = subdirectory.empty() ? std::optional(root_) : resolve(subdirectory, {});
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return out;
    // Compared with the part from the last dot on, case included: "gz" finds "a.tar.gz", but
    // "tar.gz" finds nothing.
    std::string wanted = extension.empty() ? std::string() : "." + std::string(extension);
    std::filesystem::recursive_directory_iterator it(
        *folder, std::filesystem::directory_options::skip_permission_denied, ec);
    // A failed step ends the walk and the files found so far are returned. An entry whose type
    // cannot be read is merely skipped, since increment() sets ec afresh before the loop tests it.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (!wanted.empty() && it->path().extension() != wanted) continue;
        out.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same list on each run.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Data> Bundle::data(std::string_view name, std::string_view extension,
                                 std::string_view subdirectory) const {
    auto file = path(name, extension, subdirectory);
    if (!file) return std::nullopt;
    return readFileData(*file);
}

std::optional<std::string> Bundle::text(std::string_view name, std::string_view extension,
                                        std::string_view subdirectory) const {
    auto file = path(name, extension, subdirectory);
    if (!file) return std::nullopt;
    // Text has the document size limit, while data() goes through readFileData() with the resource
    // limit, so the two can treat the same large file differently.
    auto read = readTextFile(*file, {.maxBytes = kMaxDocumentBytes});
    if (!read) {
        logRefusedFile(read.error, read.message());
        return std::nullopt;
    }
    return std::move(*read.contents);
}

// The pointer leads into the shared dictionary and must not be used once the last bundle sharing
// it is gone. Null means the key is absent; a JSON null under the key gives a valid pointer.
const nlohmann::json* Bundle::infoValue(std::string_view key) const {
    auto it = info_->find(key);
    return it == info_->end() ? nullptr : &*it;
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
    const nlohmann::json* value = infoValue(key);
    // Other JSON types are not converted: a number 3 gives nothing, not "3".
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> Bundle::identifier() const {
    auto id = infoString("CFBundleIdentifier");
    if (!id || id->empty()) return std::nullopt;
    return id;
}

std::optional<Data> readFileData(const std::filesystem::path& file) {
    auto read = readDataFile(file, {.maxBytes = kMaxResourceBytes});
    // Each failure gives nothing, but only a file that is too large or not a regular file is
    // logged.
    if (!read) {
        logRefusedFile(read.error, read.message());
        return std::nullopt;
    }
    return std::move(*read.contents);
}

}  // namespace core
