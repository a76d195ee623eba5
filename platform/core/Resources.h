#pragma once

// Where the program's files are. The resource folder (the bundle, with Info.json) is
// CALC_RESOURCES_DIR when set, else found from the running program's own folder: "resources"
// beside it in the build folder, else the installed bundle, whose place relative to the
// program's folder the build fixes. Loadable modules likewise sit beside the program in the
// build folder and in a folder of their own once installed. No path of the build is kept in
// the program, so an installed copy works wherever its prefix is.

#include <filesystem>
#include <string_view>

namespace core {

std::filesystem::path executableDirectory();
std::filesystem::path resourcesDirectory();
// Replaces the folder for the rest of the process (tests and tools).
void setResourcesDirectory(std::filesystem::path folder);
// The loadable module `file`: beside the program when it is there, else in the installed
// module folder (which may not have it either; loading then reports the missing file).
std::filesystem::path modulePath(std::string_view file);

}  // namespace core
