#pragma once

// Opens a JSON document whose top level must be an object, the first step of every reader of
// a JSON file or stored record. Each reader keeps the words its users already see for the two
// ways a text can fail.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace core {

struct JsonObjectWords {
    std::string_view notJson = "the data is not valid JSON";
    std::string_view notObject = "the document is not an object";
};

Result<nlohmann::json> openJsonObject(std::string_view text, const JsonObjectWords& words = {});

}  // namespace core
