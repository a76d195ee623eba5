/*
 * Parses JSON text without exceptions and answers with the caller's own words when it is malformed
 * or its top level is no object.
 */
#include "platform/core/JsonDocument.h"

#include <nlohmann/json.hpp>

namespace core {

Result<nlohmann::json> openJsonObject(std::string_view text, const JsonObjectWords& words) {
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return failure(std::string(words.notJson));
    if (!document.is_object()) return failure(std::string(words.notObject));
    return document;
}

}  // namespace core
