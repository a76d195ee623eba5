#pragma once

// Localised texts. A table is one JSON object of key -> text per language, in a folder of the
// resources ("strings/en.json", "strings/de.json", ...). Lookup tries the current language, then
// English, then answers the key itself and logs the missing key once.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace core {

class StringTable {
public:
    // Parses {"key": "text", ...}; anything else is an error described in *error.
    static std::optional<StringTable> parse(std::string_view json, std::string* error = nullptr);
    static std::optional<StringTable> load(const std::filesystem::path& file,
                                           std::string* error = nullptr);

    const std::string* find(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

class LocalizedStrings {
public:
    LocalizedStrings(std::string name, std::optional<StringTable> language,
                     std::optional<StringTable> english);

    // Reads <folder>/<language>.json and <folder>/en.json; a missing or broken file is logged
    // and counts as an empty table.
    static LocalizedStrings load(const std::filesystem::path& folder, std::string_view language);

    std::string localized(std::string_view key) const;

private:
    std::string name_;
    std::optional<StringTable> language_;
    std::optional<StringTable> english_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

// The process-wide table kept in `folder` of the resources ("strings" is the app's own), loaded
// on first use for the current language.
const LocalizedStrings& localizedStrings(std::string_view folder = "strings");
// Replaces a table (tests); reset with resetLocalizedStrings() to reload from the resources.
void installLocalizedStrings(std::string_view folder, LocalizedStrings strings);
void resetLocalizedStrings();

// The app's text for key.
std::string localized(std::string_view key);

}  // namespace core
