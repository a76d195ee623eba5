/*
 * Finds the framework bundle's folder anew on each call and reuses the cached Bundle only while
 * that folder is the same.
 */
#include "keystone/FrameworkBundle.h"

#include <filesystem>
#include <string>

#include "platform/core/Log.h"

namespace keystone {

std::shared_ptr<const core::Bundle> frameworkBundle() {
    static std::shared_ptr<const core::Bundle> cached;
    auto main = core::Bundle::main();
    auto location = main->path(kFrameworkBundleName, "bundle");
    std::error_code error;
    // Passing error keeps is_directory from throwing; a failed check counts as no folder.
    if (!location || !std::filesystem::is_directory(*location, error)) {
        core::fatal("unable to find bundle named " + std::string(kFrameworkBundleName));
    }
    if (!cached || cached->resourcePath() != *location) {
        cached = std::make_shared<const core::Bundle>(*location);
    }
    return cached;
}

}  // namespace keystone
