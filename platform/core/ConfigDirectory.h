#pragma once

// The folder under which the key-value stores keep their files: CALC_CONFIG_DIR when set (for
// tests and portable use), else $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config (the home folder from the user database when HOME is unset).

#include <filesystem>
#include <optional>

namespace core {

// Nothing when no folder can be named at all.
std::optional<std::filesystem::path> configDirectory();
// Replaces the folder for the rest of the process (tests and tools); nothing goes back to the
// environment.
void setConfigDirectory(std::optional<std::filesystem::path> folder);

}  // namespace core
