#pragma once

// A key-value store with the phone's user-defaults semantics: string keys, typed values (Boolean,
// 64-bit integer, double, text, data, date), read, written and removed one key at a time. This
// interface owns only the value model and the typed accessors; where values live (a JSON file,
// memory) is up to the implementations, and which store is the app's is up to StoreProvider.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Base64.h"
#include "platform/core/Date.h"

namespace core {

using StoreValue = std::variant<bool, std::int64_t, double, std::string, Data, Date>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

enum class StoreValueType { boolean, integer, real, text, data, date };
StoreValueType typeOf(const StoreValue& value);
// "bool", "integer", "double", "string", "data", "date": the type tags of the stored documents.
std::string_view typeTag(StoreValueType type);
std::optional<StoreValueType> typeForTag(std::string_view tag);

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The value under key as stored, or nothing.
    virtual std::optional<StoreValue> value(std::string_view key) const = 0;
    // Stores value under key, replacing what was there. Answers false when the change could not
    // be made durable (it is logged; the store keeps it in memory for the rest of the process).
    virtual bool setValue(std::string_view key, StoreValue value) = 0;
    // Removes key; removing an absent key is no error. Answers false as setValue does.
    virtual bool removeValue(std::string_view key) = 0;
    // Every entry, sorted by key.
    virtual StoreValues values() const = 0;

    bool hasKey(std::string_view key) const { return value(key).has_value(); }
    std::vector<std::string> keys() const;

    // Typed reads. Numbers convert between the three numeric types as stored numbers do on the
    // phone (a Boolean reads as 0 or 1, a non-zero number reads as true, a double reads as an
    // integer by truncation when it fits); text, data and dates only read as themselves.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<Data> dataValue(std::string_view key) const;
    std::optional<Date> dateValue(std::string_view key) const;

    // Typed writes (named apart so that a text literal never turns into a Boolean).
    bool setBool(std::string_view key, bool value) { return setValue(key, value); }
    bool setInteger(std::string_view key, std::int64_t value) { return setValue(key, value); }
    bool setDouble(std::string_view key, double value) { return setValue(key, value); }
    bool setString(std::string_view key, std::string value) {
        return setValue(key, std::move(value));
    }
    bool setData(std::string_view key, Data value) { return setValue(key, std::move(value)); }
    bool setDate(std::string_view key, Date value) { return setValue(key, value); }
};

}  // namespace core
