#include "platform/core/FileKeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/StoreDocument.h"

namespace core {
namespace {

FileKeyValueStore::Stamp stampOf(const struct stat& info) {
    FileKeyValueStore::Stamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

// The file's stamp; an absent file gives a stamp that says so. errno is kept for other failures.
std::optional<FileKeyValueStore::Stamp> currentStamp(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) return stampOf(info);
    if (errno == ENOENT || errno == ENOTDIR) return FileKeyValueStore::Stamp{};
    return std::nullopt;
}

std::optional<std::string> readWhole(int fd) {
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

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

}  // namespace

std::shared_ptr<FileKeyValueStore> FileKeyValueStore::open(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        defaultLog().error("Cannot create store folder %{public}s: %{public}s", folder.string(),
                           ec ? ec.message() : std::string("not a folder"));
        return nullptr;
    }
    std::shared_ptr<FileKeyValueStore> store(new FileKeyValueStore(folder / kFileName));
    if (store->load() == LoadResult::unreadable) return nullptr;
    return store;
}

FileKeyValueStore::LoadResult FileKeyValueStore::load() const {
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            values_.clear();
            stamp_ = Stamp{};
            return LoadResult::loaded;
        }
        defaultLog().error("Cannot read store %{public}s: %{public}s", file_.string(),
                           std::strerror(errno));
        return LoadResult::unreadable;
    }
    struct stat info {};
    bool statOk = ::fstat(fd, &info) == 0;
    auto text = statOk && S_ISREG(info.st_mode) ? readWhole(fd) : std::nullopt;
    int readErrno = errno;
    ::close(fd);
    if (!text) {
        defaultLog().error("Cannot read store %{public}s: %{public}s", file_.string(),
                           statOk && !S_ISREG(info.st_mode)
                               ? std::string("not a file")
                               : std::string(std::strerror(readErrno)));
        return LoadResult::unreadable;
    }
    stamp_ = stampOf(info);

    std::string problem;
    if (auto parsed = parseStoreDocument(*text, &problem)) {
        values_ = std::move(*parsed);
        return LoadResult::loaded;
    }
    auto aside = file_;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        defaultLog().error(
            "Store %{public}s is corrupt (%{public}s) and could not be moved aside: "
            "%{public}s",
            file_.string(), problem, ec.message());
    } else {
        defaultLog().error("Store %{public}s is corrupt (%{public}s); moved aside to %{public}s",
                           file_.string(), problem, aside.string());
    }
    values_.clear();
    stamp_ = Stamp{};
    return LoadResult::loaded;
}

void FileKeyValueStore::refreshIfChanged() const {
    auto now = currentStamp(file_);
    if (!now || *now == stamp_) return;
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

bool FileKeyValueStore::setValue(std::string_view key, StoreValue value) {
    refreshIfChanged();
    values_.insert_or_assign(std::string(key), std::move(value));
    return save();
}

bool FileKeyValueStore::removeValue(std::string_view key) {
    refreshIfChanged();
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    values_.erase(it);
    return save();
}

bool FileKeyValueStore::save() {
    std::string text = serializeStoreDocument(values_);
    std::string tempName = file_.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // The folder went away since the store was opened.
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        tempName = file_.string() + ".tmp-XXXXXX";
        fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        defaultLog().error("Failed to save store %{public}s: %{public}s", file_.string(),
                           std::strerror(errno));
        return false;
    }
    bool written = writeWhole(fd, text) && ::fsync(fd) == 0;
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written || ::rename(tempName.c_str(), file_.c_str()) != 0) {
        if (written) writeErrno = errno;
        ::unlink(tempName.c_str());
        defaultLog().error("Failed to save store %{public}s: %{public}s", file_.string(),
                           std::strerror(writeErrno));
        return false;
    }
    syncFolder(file_.parent_path());
    if (auto now = currentStamp(file_)) stamp_ = *now;
    return true;
}

}  // namespace core
