#pragma once

// A key-value store kept in one JSON file (see StoreDocument.h for its form). The whole file is
// rewritten atomically after every change: a temporary file in the same folder is written,
// flushed to disk and renamed over the old one, so a crash leaves the old or the new content;
// temporaries a crash left behind are removed when a store next opens the folder.
//
// Other processes (calc-cli, the maker's other apps sharing a suite) may write the same file.
// Each change is a read-modify-write under an advisory lock on the store's folder: the file is
// read again under the lock and the change applied on top, so writers of different keys never
// lose each other's keys. Reads check the file's identity and reload it when it changed.
//
// Damaged files: entries that cannot be read are dropped (each logged by key) and the others
// kept; a file that is not a JSON object at all is moved aside and the store starts empty. Either
// way the original is kept once as "<file>.corrupt" (then "-2" ... up to kMaxCorruptCopies, the
// oldest replaced after that). A file that is no regular file or is larger than
// kMaxDocumentBytes is never touched: the store cannot be opened. A read-only store only reads.

#include <filesystem>
#include <memory>

#include "platform/core/FileRead.h"
#include "platform/core/KeyValueStore.h"

namespace core {

class FileKeyValueStore : public KeyValueStore {
public:
    // The file name of a store inside its folder.
    static constexpr const char* kFileName = "defaults.json";
    // How many damaged originals a folder keeps.
    static constexpr int kMaxCorruptCopies = 5;

    struct Options {
        // Reads only: creates no folder, moves, copies or removes nothing, refuses changes.
        bool readOnly = false;
    };

    // Opens the store kept in folder/kFileName, creating the folder when missing. Null (logged)
    // when the folder cannot be created or an existing file cannot be read.
    static std::shared_ptr<FileKeyValueStore> open(const std::filesystem::path& folder,
                                                   Options options);
    static std::shared_ptr<FileKeyValueStore> open(const std::filesystem::path& folder) {
        return open(folder, Options{});
    }

    const std::filesystem::path& file() const { return file_; }
    bool isReadOnly() const { return options_.readOnly; }

    std::optional<StoreValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, StoreValue value) override;
    bool removeValue(std::string_view key) override;
    StoreValues values() const override;

    // Identity of the file as last read or written, to notice changes by others.
    struct Stamp {
        bool exists = false;
        FileIdentity identity;
        bool operator==(const Stamp&) const = default;
    };

private:
    FileKeyValueStore(std::filesystem::path file, Options options)
        : file_(std::move(file)), options_(options) {}

    enum class LoadResult { loaded, unreadable };
    // Reads the file into values_ (empty when it is missing or not a JSON object). A writable
    // store calls it only while holding the folder's lock.
    LoadResult load() const;
    void refreshIfChanged() const;
    // Applies change to the newest content under the folder's lock and saves.
    template <typename Change>
    bool modify(Change change);
    bool save();
    void removeStaleTemporaries() const;
    // Keeps text (the file's damaged content) as a corrupt copy; moves the file itself aside
    // when moveFile is set.
    void keepCorruptOriginal(const std::string& text, bool moveFile) const;

    std::filesystem::path file_;
    Options options_;
    mutable StoreValues values_;
    mutable Stamp stamp_;
};

}  // namespace core
