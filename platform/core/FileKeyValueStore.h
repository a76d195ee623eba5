#pragma once

// A key-value store kept in one JSON file (see StoreDocument.h for its form). The whole file is
// rewritten atomically after every change: a temporary file in the same folder is written,
// flushed to disk and renamed over the old one, so a crash leaves the old or the new content. A
// corrupt file is logged, moved aside as "<file>.corrupt", and the store starts empty.
//
// Other processes (calc-cli, the maker's other apps sharing a suite) may write the same file;
// before each read and write the store checks the file's identity and reloads it when it changed,
// so a change is applied on top of the newest content. Writers are not locked against each other:
// of two writes at the very same moment, the later rename wins.

#include <filesystem>
#include <memory>

#include "platform/core/KeyValueStore.h"

namespace core {

class FileKeyValueStore : public KeyValueStore {
public:
    // The file name of a store inside its folder.
    static constexpr const char* kFileName = "defaults.json";

    // Opens the store kept in folder/kFileName, creating the folder when missing. Null (logged)
    // when the folder cannot be created or an existing file cannot be read.
    static std::shared_ptr<FileKeyValueStore> open(const std::filesystem::path& folder);

    const std::filesystem::path& file() const { return file_; }

    std::optional<StoreValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, StoreValue value) override;
    bool removeValue(std::string_view key) override;
    StoreValues values() const override;

    // Identity of the file as last read or written, to notice changes by others.
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

private:
    explicit FileKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {}

    enum class LoadResult { loaded, unreadable };
    // Reads the file into values_ (empty when it is missing or corrupt).
    LoadResult load() const;
    void refreshIfChanged() const;
    bool save();

    std::filesystem::path file_;
    mutable StoreValues values_;
    mutable Stamp stamp_;
};

}  // namespace core
