/*
 * Loads key-to-text tables from JSON and answers lookups from them. The free localized() goes
 * through localizedStrings(), which loads a folder's tables on first request and keeps them in one
 * process-wide map. The language is read only at that load, so a later change of language has no
 * effect on a loaded folder until resetLocalizedStrings() empties the map. Parsing and file errors
 * travel up as text and are logged in LocalizedStrings::load, which carries on without the table.
 */
#include "platform/core/StringTable.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace core {

// All or nothing: a single value that is not a string refuses the whole table, and the entries
// gathered so far are discarded.
std::optional<StringTable> StringTable::parse(std::string_view json, std::string* error) {
    auto document =
        openJsonObject(json, {.notJson = "not a JSON object", .notObject = "not a JSON object"});
    if (!document) {
        if (error) *error = document.error();
        return std::nullopt;
    }
    StringTable table;
    for (const auto& [key, value] : document->items()) {
        if (!value.is_string()) {
            if (error) *error = "value of \"" + key + "\" is not a string";
            return std::nullopt;
        }
        table.entries_.emplace(key, value.get<std::string>());
    }
    return table;
}

std::optional<StringTable> StringTable::load(const std::filesystem::path& file,
                                             std::string* error) {
    auto read = readTextFile(file);
    if (!read) {
        if (error) *error = read.message();
        return std::nullopt;
    }
    return parse(*read.contents, error);
}

// The answer points into this table, so it must not outlive it. Null means the key is absent; an
// empty text is still a find.
const std::string* StringTable::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

LocalizedStrings::LocalizedStrings(std::string name, std::optional<StringTable> language,
                                   std::optional<StringTable> english)
    : name_(std::move(name)), language_(std::move(language)), english_(std::move(english)) {}

LocalizedStrings LocalizedStrings::load(const std::filesystem::path& folder,
                                        std::string_view language) {
    auto read = [&](std::string_view lang) -> std::optional<StringTable> {
        auto file = folder / (std::string(lang) + ".json");
        std::error_code ec;
        // An absent file is passed over quietly here, unlike one that exists but cannot be read.
        // The error_code form keeps exists() from throwing; a failed check counts as absent.
        if (!std::filesystem::exists(file, ec)) return std::nullopt;
        std::string error;
        auto table = StringTable::load(file, &error);
        if (!table) {
            defaultLog().error("Failed to read string table %{public}s: %{public}s", file.string(),
                               error);
        }
        return table;
    };
    auto english = read("en");
    if (!english) {
        defaultLog().error("Missing English string table in %{public}s", folder.string());
    }
    // For "en" the language slot stays empty, so the file is not read twice and lookups go
    // straight to the English table.
    std::optional<StringTable> own = language == "en" ? std::nullopt : read(language);
    return LocalizedStrings(folder.filename().string(), std::move(own), std::move(english));
}

std::string LocalizedStrings::localized(std::string_view key) const {
    if (language_) {
        if (const std::string* text = language_->find(key)) return *text;
    }
    if (english_) {
        if (const std::string* text = english_->find(key)) return *text;
    }
    // The set is mutable so that this const lookup can remember what it logged. It belongs to the
    // object, so a reloaded table reports its missing keys afresh.
    if (reportedMissing_.find(key) == reportedMissing_.end()) {
        reportedMissing_.emplace(key);
        defaultLog().error("Missing localized string \"%{public}s\" in table %{public}s", key,
                           name_);
    }
    return std::string(key);
}

namespace {

std::map<std::string, std::unique_ptr<LocalizedStrings>, std::less<>>& tables() {
    static std::map<std::string, std::unique_ptr<LocalizedStrings>, std::less<>> instance;
    return instance;
}

}  // namespace

// The reference stays good until the same folder is installed again or the tables are reset, so
// callers should not keep it across either.
const LocalizedStrings& localizedStrings(std::string_view folder) {
    auto& all = tables();
    auto it = all.find(folder);
    if (it == all.end()) {
        auto strings = std::make_unique<LocalizedStrings>(
            LocalizedStrings::load(resourcesDirectory() / folder, currentLanguage()));
        it = all.emplace(std::string(folder), std::move(strings)).first;
    }
    return *it->second;
}

// Replacing an entry destroys the table held before, along with its record of reported keys.
void installLocalizedStrings(std::string_view folder, LocalizedStrings strings) {
    tables()[std::string(folder)] = std::make_unique<LocalizedStrings>(std::move(strings));
}

void resetLocalizedStrings() {
    tables().clear();
}

std::string localized(std::string_view key) {
    return localizedStrings().localized(key);
}

}  // namespace core
