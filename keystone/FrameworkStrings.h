#pragma once

// The shared framework's own string table, kept in its resource bundle beside the app's table.

#include <string>
#include <string_view>

namespace keystone {

inline constexpr std::string_view kFrameworkStringsFolder = "Keystone_Keystone.bundle/strings";

// The framework's text for key (the key itself, logged once, when it is missing).
std::string frameworkLocalized(std::string_view key);

}  // namespace keystone
