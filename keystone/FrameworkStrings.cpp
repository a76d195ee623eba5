/*
 * Looks a key up in the table kept under the framework's strings folder.
 */
#include "keystone/FrameworkStrings.h"

#include "platform/core/StringTable.h"

namespace keystone {

std::string frameworkLocalized(std::string_view key) {
    return core::localizedStrings(kFrameworkStringsFolder).localized(key);
}

}  // namespace keystone
