#pragma once

// The framework's resource bundle ("Keystone_Keystone.bundle" in the main bundle's resources):
// its pictures, haptic patterns and string tables. Its absence is broken packaging and stops
// the program.

#include <memory>
#include <string_view>

#include "platform/core/Bundle.h"

namespace keystone {

inline constexpr std::string_view kFrameworkBundleName = "Keystone_Keystone";

// The framework bundle inside the main bundle; found again when the main bundle changes.
std::shared_ptr<const core::Bundle> frameworkBundle();

}  // namespace keystone
