/*
 * Reads a whole file into memory as text or bytes, through one template shared by both public
 * readers. The file is opened first and then examined through its descriptor, so the checks, the
 * bytes and the identity belong to the same file even if its path is replaced meanwhile. Each
 * failure after the open closes the descriptor and returns an error kind with a message; a success
 * also carries the file's identity.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core {
namespace {

FileIdentity identityOf(const struct stat& info) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    // Widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
    identity.modifiedNanoseconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}

template <typename Bytes>
FileReadResult<Bytes> refusal(const std::filesystem::path& file, FileReadError error,
                              const std::string& reason) {
    return {core::failure("cannot read " + file.string() + ": " + reason), error, {}};
}

template <typename Bytes>
FileReadResult<Bytes> readCapped(const std::filesystem::path& file, FileReadLimits limits) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int flags = O_RDONLY | O_CLOEXEC | (limits.regularFileOnly ? O_NONBLOCK : 0);
    int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        int error = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there
        // either.
        bool missing = error == ENOENT || error == ENOTDIR;
        return refusal<Bytes>(file, missing ? FileReadError::missing : FileReadError::unreadable,
                              std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved before close, which may change errno.
        int error = errno;
        ::close(fd);
        return refusal<Bytes>(file, FileReadError::unreadable, std::strerror(error));
    }
    bool regular = S_ISREG(info.st_mode);
    // A directory is refused even when the caller accepts pipes and devices.
    if (S_ISDIR(info.st_mode) || (!regular && limits.regularFileOnly)) {
        ::close(fd);
        return refusal<Bytes>(file, FileReadError::notRegularFile, "not a regular file");
    }
    // Refuses by size before anything is allocated; exactly maxBytes still passes. Pipes and
    // devices have no useful st_size, so for them only the check in the loop applies.
    if (regular && static_cast<std::uint64_t>(info.st_size) > limits.maxBytes) {
        ::close(fd);
        return refusal<Bytes>(file, FileReadError::tooLarge,
                              "larger than " + describeByteCount(limits.maxBytes));
    }
    // Returns to blocking reads: F_SETFL ignores the access mode, so passing O_RDONLY alone clears
    // O_NONBLOCK.
    if (limits.regularFileOnly) ::fcntl(fd, F_SETFL, O_RDONLY);

    Bytes bytes;
    if (regular) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return refusal<Bytes>(file, FileReadError::unreadable, std::strerror(error));
        }
        if (n == 0) break;
        // A file that grew while being read, or a device without end, stops at the cap.
        if (bytes.size() + static_cast<std::size_t>(n) > limits.maxBytes) {
            ::close(fd);
            return refusal<Bytes>(file, FileReadError::tooLarge,
                                  "larger than " + describeByteCount(limits.maxBytes));
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    // info was taken before the first read, so a write during the loop that alters size or time
    // makes a later comparison differ.
    return {std::move(bytes), FileReadError::none, identityOf(info)};
}

}  // namespace

FileReadResult<std::string> readTextFile(const std::filesystem::path& file, FileReadLimits limits) {
    return readCapped<std::string>(file, limits);
}

FileReadResult<Data> readDataFile(const std::filesystem::path& file, FileReadLimits limits) {
    return readCapped<Data>(file, limits);
}

// A larger unit is used only when it divides evenly: 16777216 gives "16 MB", 1572864 gives "1536
// KB" and 1000 gives "1000 bytes".
std::string describeByteCount(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace core
