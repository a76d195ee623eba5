#pragma once

// The JSON form of a store's values, as each store file holds it: one object of key ->
// {"type": tag, "value": v}, with the tags of typeTag(). Booleans, integers and texts are JSON
// values of their kind; doubles are numbers, or "nan", "inf", "-inf"; data is base64 text;
// dates are seconds since the reference date (1 January 2001). Texts are UTF-8; a text that is
// not is written with U+FFFD in place of the broken bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/KeyValueStore.h"

namespace core {

std::string serializeStoreDocument(const StoreValues& values);
// Nothing (and *error says why) unless the text is such an object with well-formed entries only.
std::optional<StoreValues> parseStoreDocument(std::string_view text, std::string* error = nullptr);

// A document read entry by entry: every well-formed entry is kept and each other one is named
// in `dropped`. Values are none only when the text is not a JSON object at all.
struct StoreDocumentReading {
    std::optional<StoreValues> values;
    // Key and why it was dropped.
    std::vector<std::pair<std::string, std::string>> dropped;
    // Why values are none.
    std::string error;
};
StoreDocumentReading readStoreDocument(std::string_view text);

// One value as its {"type", "value"} entry, and back.
nlohmann::json storeValueToJson(const StoreValue& value);
std::optional<StoreValue> storeValueFromJson(const nlohmann::json& entry,
                                             std::string* error = nullptr);

}  // namespace core
