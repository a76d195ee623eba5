/*
 * Keeps a key-value store in one file, with its values also in memory. Reading a value first
 * compares the file's stamp with the one last loaded and loads again if they differ. A change
 * locks the folder, loads the file afresh, alters the values and replaces the file by renaming a
 * finished temporary over it, so other processes see either the old document or the new one whole.
 * A damaged file is kept under another name while the store goes on with what could be read. A
 * read-only store takes no lock and changes nothing on disk.
 */
#include "platform/core/FileKeyValueStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/StoreDocument.h"

namespace core {
namespace {

// The file's stamp; an absent file gives a stamp that says so. None for other failures.
std::optional<FileKeyValueStore::Stamp> currentStamp(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        FileKeyValueStore::Stamp stamp;
        stamp.exists = true;
        stamp.identity.device = static_cast<std::uint64_t>(info.st_dev);
        stamp.identity.inode = static_cast<std::uint64_t>(info.st_ino);
        stamp.identity.size = static_cast<std::int64_t>(info.st_size);
        stamp.identity.modifiedNanoseconds =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        return stamp;
    }
    // ENOTDIR means that something on the way to the file is not a folder, so the file is absent
    // then too.
    if (errno == ENOENT || errno == ENOTDIR) return FileKeyValueStore::Stamp{};
    return std::nullopt;
}

// write may take only part of the text or be interrupted by a signal, so it is repeated for the
// rest. On failure errno is left for the caller to report.
bool writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing that is not already on its way.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An exclusive advisory lock on the store's folder, held while a writer reads, changes and
// replaces the file. The folder rather than the file is locked because every save replaces the
// file. Without a folder there is nothing to lock; the save then fails and says so.
class FolderLock {
public:
    // Creates a missing folder and tries once more. If that fails as well, fd_ stays -1 and the
    // object holds no lock.
    explicit FolderLock(const std::filesystem::path& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd_ < 0) return;
        // Waits until other holders are done. An flock lock belongs to the opened descriptor, so a
        // second FolderLock on the same folder would wait for the first even within one thread.
        // Code that runs under the lock, such as load() and save(), must not take it again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// "defaults.json.tmp-" and the six characters mkostemp puts in place of "XXXXXX".
bool isOwnTemporaryName(const std::string& name, const std::string& prefix) {
    // The exact length and the letters-and-digits test leave alone other files that merely begin
    // with the prefix.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The first copy has no number: ".corrupt", then ".corrupt-2", ".corrupt-3" and so on.
std::filesystem::path corruptCopyName(const std::filesystem::path& file, int number) {
    auto name = file;
    name += ".corrupt";
    if (number > 1) name += "-" + std::to_string(number);
    return name;
}

}  // namespace

std::shared_ptr<FileKeyValueStore> FileKeyValueStore::open(const std::filesystem::path& folder,
                                                           Options options) {
    std::error_code ec;
    if (!options.readOnly) std::filesystem::create_directories(folder, ec);
    // What counts is whether a folder is there now; this call replaces the error code left by
    // create_directories.
    bool isFolder = std::filesystem::is_directory(folder, ec);
    if (!options.readOnly && (ec || !isFolder)) {
        defaultLog().error("Cannot create store folder %{public}s: %{public}s", folder.string(),
                           ec ? ec.message() : std::string("not a folder"));
        return nullptr;
    }
    std::shared_ptr<FileKeyValueStore> store(new FileKeyValueStore(folder / kFileName, options));
    if (options.readOnly) {
        // A missing file is no failure: the store opens empty. Null is answered only when the file
        // is there and cannot be read.
        if (store->load() == LoadResult::unreadable) return nullptr;
        return store;
    }
    // Held until the return: the clean-up relies on no writer being at work, and load() may move a
    // damaged file aside.
    FolderLock lock(folder);
    store->removeStaleTemporaries();
    if (store->load() == LoadResult::unreadable) return nullptr;
    return store;
}

void FileKeyValueStore::removeStaleTemporaries() const {
    // Writers make temporaries only while holding the folder's lock, which the caller holds: any
    // temporary seen now was left by a writer that died before its rename.
    const std::string prefix = std::string(kFileName) + ".tmp-";
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        // is_regular_file follows links, so links need a test of their own to be passed over.
        if (!isOwnTemporaryName(name, prefix) || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError)) {
            continue;
        }
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0) {
        defaultLog().info("Removed %d unfinished save(s) of store %{public}s", removed,
                          file_.string());
    }
}

// Replaces values_ and stamp_ together. A missing file loads as an empty store, a corrupt one as
// empty too, while an unreadable one leaves both members untouched. Unless the store is read-only,
// the caller must hold the folder's lock, because a damaged original may be moved or copied here.
FileKeyValueStore::LoadResult FileKeyValueStore::load() const {
    auto read = readTextFile(file_, {.maxBytes = kMaxDocumentBytes});
    if (!read) {
        if (read.error == FileReadError::missing) {
            values_.clear();
            stamp_ = Stamp{};
            return LoadResult::loaded;
        }
        defaultLog().error("Cannot read store %{public}s", read.message());
        return LoadResult::unreadable;
    }
    // The identity comes from the read itself. Taken by a later stat, it could belong to a file
    // that replaced the one just read, and that change would go unnoticed.
    stamp_ = Stamp{true, read.identity};

    StoreDocumentReading document = readStoreDocument(*read.contents);
    if (!document.values) {
        values_.clear();
        if (options_.readOnly) {
            defaultLog().error("Store %{public}s is corrupt (%{public}s); read as empty",
                               file_.string(), document.error);
            // The stamp of the corrupt file stays, so it is not parsed and logged again until it
            // changes.
            return LoadResult::loaded;
        }
        defaultLog().error("Store %{public}s is corrupt (%{public}s)", file_.string(),
                           document.error);
        keepCorruptOriginal(*read.contents, true);
        // The file has been moved away, so the stamp says absent. Had the move failed, the
        // difference would make the next read load the file again.
        stamp_ = Stamp{};
        return LoadResult::loaded;
    }
    for (const auto& [key, problem] : document.dropped) {
        defaultLog().error("Store %{public}s: dropped unreadable key \"%{public}s\": %{public}s",
                           file_.string(), key, problem);
    }
    // Only some keys were lost, so the file stays in place and its text is copied. The next save
    // writes the surviving keys alone, and the copy is then what still holds the dropped ones.
    if (!document.dropped.empty() && !options_.readOnly) {
        keepCorruptOriginal(*read.contents, false);
    }
    values_ = std::move(*document.values);
    return LoadResult::loaded;
}

// Picks the name for the damaged original: the first free one of the numbered names or, when all
// are taken, the one written longest ago, whose content is then replaced. With moveFile the
// store's file itself is renamed; otherwise `text` is written to a new file.
void FileKeyValueStore::keepCorruptOriginal(const std::string& text, bool moveFile) const {
    // The same damage seen again (another launch, another process) is kept once.
    std::optional<std::filesystem::path> free;
    std::filesystem::path oldest;
    std::filesystem::file_time_type oldestTime = std::filesystem::file_time_type::max();
    for (int number = 1; number <= kMaxCorruptCopies; ++number) {
        auto name = corruptCopyName(file_, number);
        auto kept = readTextFile(name, {.maxBytes = kMaxDocumentBytes});
        if (kept && *kept.contents == text) {
            // A copy with the same content exists already, so the file can go without losing
            // anything.
            if (moveFile) ::unlink(file_.c_str());
            return;
        }
        std::error_code ec;
        // symlink_status looks at the link itself, so a link that leads nowhere counts as taken,
        // not as free.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) {
            if (!free) free = name;
            continue;
        }
        auto time = std::filesystem::last_write_time(name, ec);
        if (!ec && time < oldestTime) {
            oldestTime = time;
            oldest = name;
        }
    }
    std::filesystem::path aside = free ? *free : oldest;
    // No name was free and no copy's time could be read, so the first name is used.
    if (aside.empty()) aside = corruptCopyName(file_, 1);

    bool kept = false;
    std::string reason;
    if (moveFile) {
        kept = ::rename(file_.c_str(), aside.c_str()) == 0;
        if (!kept) reason = std::strerror(errno);
    } else {
        ::unlink(aside.c_str());
        // With the old entry unlinked, O_EXCL makes sure that a new file is created and nothing is
        // written through a link at that name. Mode 0600 keeps it to its owner.
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        kept = fd >= 0 && writeWhole(fd, text);
        if (!kept) reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    if (kept) {
        defaultLog().error("Store %{public}s: the damaged original is kept as %{public}s",
                           file_.string(), aside.string());
    } else {
        defaultLog().error("Store %{public}s: the damaged original could not be kept: %{public}s",
                           file_.string(), reason);
    }
}

void FileKeyValueStore::refreshIfChanged() const {
    auto now = currentStamp(file_);
    // If the stamp cannot be taken, the values in memory stand. An unchanged file costs a read one
    // stat and no lock.
    if (!now || *now == stamp_) return;
    std::optional<FolderLock> lock;
    // load() may move or copy a damaged file, which needs the lock; for a read-only store it does
    // neither.
    if (!options_.readOnly) lock.emplace(file_.parent_path());
    // A changed file that cannot be read leaves the values as they were.
    StoreValues kept = values_;
    Stamp keptStamp = stamp_;
    if (load() == LoadResult::unreadable) {
        values_ = std::move(kept);
        stamp_ = keptStamp;
    }
}

std::optional<StoreValue> FileKeyValueStore::value(std::string_view key) const {
    refreshIfChanged();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

StoreValues FileKeyValueStore::values() const {
    refreshIfChanged();
    return values_;
}

// `change` alters the values and answers whether anything changed. Loading under the lock first
// keeps what others saved: if another process has added key "a", setting "b" here writes both.
// True means the file holds the result. When the change cannot be saved, it still applies in
// memory, until a later load replaces the values.
template <typename Change>
bool FileKeyValueStore::modify(Change change) {
    if (options_.readOnly) {
        change(values_);
        defaultLog().error("Store %{public}s is open read-only; the change is not saved",
                           file_.string());
        return false;
    }
    FolderLock lock(file_.parent_path());
    if (load() == LoadResult::unreadable) {
        // Whatever took the file's place is left alone.
        change(values_);
        defaultLog().error("Failed to save store %{public}s: its file cannot be read",
                           file_.string());
        return false;
    }
    // Nothing changed, so the file is right as it is and no write is needed.
    if (!change(values_)) return true;
    return save();
}

bool FileKeyValueStore::setValue(std::string_view key, StoreValue value) {
    return modify([&](StoreValues& values) {
        // The value it already holds changes nothing: no write, no wait for the disk.
        if (auto it = values.find(key); it != values.end() && it->second == value) return false;
        values.insert_or_assign(std::string(key), std::move(value));
        return true;
    });
}

bool FileKeyValueStore::removeValue(std::string_view key) {
    // Removing a key that is not there erases nothing, and so succeeds without a write.
    return modify([&](StoreValues& values) { return values.erase(std::string(key)) > 0; });
}

// Runs under the folder's lock, taken by modify(). The order matters: the text is written and
// synced before the rename, so that after a crash the store's name does not stand for a
// half-written file. The temporary lies in the same folder because a rename replaces a file in one
// step only within one file system.
bool FileKeyValueStore::save() {
    std::string text = serializeStoreDocument(values_);
    std::string tempName = file_.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // The folder went away since the store was opened.
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        // The failed call may have overwritten the X characters, so the pattern is built anew.
        tempName = file_.string() + ".tmp-XXXXXX";
        fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        defaultLog().error("Failed to save store %{public}s: %{public}s", file_.string(),
                           std::strerror(errno));
        return false;
    }
    bool written = writeWhole(fd, text) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink below can change errno before it is logged.
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written || ::rename(tempName.c_str(), file_.c_str()) != 0) {
        // `written` still being true means that the rename was what failed, so its errno is the
        // one to report.
        if (written) writeErrno = errno;
        ::unlink(tempName.c_str());
        defaultLog().error("Failed to save store %{public}s: %{public}s", file_.string(),
                           std::strerror(writeErrno));
        return false;
    }
    syncFolder(file_.parent_path());
    // Takes over the new file's stamp, so that the next read does not mistake this save for
    // someone else's change. Without a stamp the old one stays, and the next read merely loads
    // again.
    if (auto now = currentStamp(file_)) stamp_ = *now;
    return true;
}

}  // namespace core
