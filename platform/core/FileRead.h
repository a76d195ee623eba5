#pragma once

// Whole-file reads of files the program does not control (stores, bundle files, scripts). Every
// reader goes through here so that a FIFO or device in a file's place never blocks or streams
// without end: the file is opened without blocking, anything but a regular file is refused unless
// the caller expects a pipe, and no more than a cap is read. The answer says why a read failed,
// in a message fit for a log line.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Base64.h"
#include "platform/core/Result.h"

namespace core {

// Stores, descriptions, colour and animation files, string tables, scripts: small documents,
// and a parser holding several copies of one must stay far from any memory limit.
inline constexpr std::uint64_t kMaxDocumentBytes = 16u << 20;
// Other bundle resources (sounds, pictures, scenes).
inline constexpr std::uint64_t kMaxResourceBytes = 64u << 20;

enum class FileReadError { none, missing, notRegularFile, tooLarge, unreadable };

struct FileReadLimits {
    std::uint64_t maxBytes = kMaxDocumentBytes;
    // False: pipes and devices are read too (up to maxBytes), e.g. a path the user typed.
    bool regularFileOnly = true;
};

// Identity of the file that was read, for noticing later changes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// More than the bytes or why not: callers tell a missing file, often normal, from a refused
// one, and a store keeps the identity to notice later changes.
template <typename Bytes>
struct FileReadResult {
    // The bytes, or "cannot read PATH: REASON".
    Result<Bytes> contents;
    FileReadError error = FileReadError::none;
    FileIdentity identity;

    explicit operator bool() const { return contents.ok(); }
    // Only when the read failed.
    const std::string& message() const { return contents.error(); }
};

FileReadResult<std::string> readTextFile(const std::filesystem::path& file,
                                         FileReadLimits limits = {});
FileReadResult<Data> readDataFile(const std::filesystem::path& file, FileReadLimits limits = {});

// "16 MB", for messages about the caps.
std::string describeByteCount(std::uint64_t bytes);

}  // namespace core
