#pragma once

// Where the app's resource folder is: CALC_RESOURCES_DIR when set, else "resources" beside the
// running program.

#include <filesystem>

namespace core {

std::filesystem::path executableDirectory();
std::filesystem::path resourcesDirectory();
// Replaces the folder for the rest of the process (tests and tools).
void setResourcesDirectory(std::filesystem::path folder);

}  // namespace core
