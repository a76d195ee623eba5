/*
 * Files are read and written in binary mode, so bytes and line endings arrive unchanged.
 * Environment variables belong to the whole process; the scoped helper changes them in its
 * constructor and puts them back in its destructor.
 */
#pragma once

// Helpers for the platform tests: a fresh folder per test, whole-file reads and writes, and
// environment variables set for one test.

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core::test {

using ::test::TempFolder;

// Creates missing parent folders, so a test can lay out a tree by naming its files. An existing
// file is replaced.
inline void writeText(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or, for null, unsets) environment variables and restores them afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto [name, value] : values) {
            const char* old = std::getenv(name);
            // Copied before the change, because setenv may invalidate the pointer getenv returned.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A copy would restore the variables a second time.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // No value means the variable was unset, which differs from set but empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace core::test
