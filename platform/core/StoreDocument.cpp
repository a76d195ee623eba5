/*
 * Turns store values into tagged JSON entries and back. Writing runs from serializeStoreDocument
 * through storeValueToJson; reading hands each entry of the parsed object to storeValueFromJson
 * and sorts the outcomes into kept values and dropped keys. parseStoreDocument is the strict form
 * of that reading: one dropped entry refuses the whole document. The two directions must stay in
 * step, since an entry written in a form the reader does not accept is dropped when it is read
 * again.
 */
#include "platform/core/StoreDocument.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/JsonDocument.h"

namespace core {
namespace {

// JSON has no number for NaN or the infinities, and nlohmann::json would dump them as null, which
// the reader refuses. Strings let them survive the round trip.
nlohmann::json doubleToJson(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

// Takes whole numbers too, so a real written as 3 reads back as 3.0. The three strings must match
// exactly: "NaN" gives nothing.
std::optional<double> doubleFromJson(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "nan") return std::nan("");
        if (text == "inf") return INFINITY;
        if (text == "-inf") return -INFINITY;
    }
    return std::nullopt;
}

// Lets a caller report and leave in one return statement; a null error just discards the message.
std::optional<StoreValue> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

nlohmann::json storeValueToJson(const StoreValue& value) {
    nlohmann::json entry = nlohmann::json::object();
    entry["type"] = typeTag(typeOf(value));
    // Each std::get must name the type its case stands for, since a mismatch throws
    // std::bad_variant_access.
    switch (typeOf(value)) {
        case StoreValueType::boolean: entry["value"] = std::get<bool>(value); break;
        case StoreValueType::integer: entry["value"] = std::get<std::int64_t>(value); break;
        case StoreValueType::real: entry["value"] = doubleToJson(std::get<double>(value)); break;
        case StoreValueType::text: entry["value"] = std::get<std::string>(value); break;
        case StoreValueType::data: entry["value"] = base64Encode(std::get<Data>(value)); break;
        case StoreValueType::date:
            entry["value"] = doubleToJson(std::get<Date>(value).secondsSinceReferenceDate());
            break;
    }
    return entry;
}

std::optional<StoreValue> storeValueFromJson(const nlohmann::json& entry, std::string* error) {
    if (!entry.is_object()) return fail(error, "entry is not an object");
    auto type = entry.find("type");
    auto value = entry.find("value");
    // The end checks come before each use of the iterator, because dereferencing end() is not
    // allowed.
    if (type == entry.end() || !type->is_string() || value == entry.end()) {
        return fail(error, "entry needs \"type\" and \"value\"");
    }
    auto kind = typeForTag(type->get_ref<const std::string&>());
    if (!kind) return fail(error, "unknown type " + type->get<std::string>());
    switch (*kind) {
        case StoreValueType::boolean:
            if (value->is_boolean()) return StoreValue(value->get<bool>());
            break;
        case StoreValueType::integer:
            // Numbers with a fraction part or exponent, even 3.0, are not integers here and end in
            // the mismatch error below.
            if (value->is_number_integer()) {
                // nlohmann::json parses non-negative integers as unsigned. 9223372036854775807
                // passes, while 9223372036854775808 would turn negative in the conversion below,
                // so it is refused first.
                if (value->is_number_unsigned() &&
                    value->get<std::uint64_t>() >
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                    return fail(error, "integer out of range");
                }
                return StoreValue(value->get<std::int64_t>());
            }
            break;
        case StoreValueType::real:
            if (auto number = doubleFromJson(*value)) return StoreValue(*number);
            break;
        case StoreValueType::text:
            if (value->is_string()) return StoreValue(value->get<std::string>());
            break;
        case StoreValueType::data:
            if (value->is_string()) {
                if (auto bytes = base64Decode(value->get_ref<const std::string&>())) {
                    return StoreValue(std::move(*bytes));
                }
                return fail(error, "data is not base64");
            }
            break;
        case StoreValueType::date:
            if (auto seconds = doubleFromJson(*value)) {
                return StoreValue(Date::fromSecondsSinceReferenceDate(*seconds));
            }
            break;
    }
    // Cases that break out of the switch meet here: the tag was known, but the JSON value was of
    // another kind.
    return fail(error, "value does not match type " + type->get<std::string>());
}

std::string serializeStoreDocument(const StoreValues& values) {
    // nlohmann::json keeps its keys sorted, as StoreValues does.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values)
        document[key] = storeValueToJson(value);
    // The replace handler matters: the default one throws on text that is not valid UTF-8, and
    // then nothing would be written.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

StoreDocumentReading readStoreDocument(std::string_view text) {
    StoreDocumentReading reading;
    auto document = openJsonObject(text, {.notJson = "not JSON", .notObject = "not a JSON object"});
    if (!document) {
        reading.error = document.error();
        return reading;
    }
    StoreValues values;
    for (const auto& [key, entry] : document->items()) {
        std::string problem;
        if (auto value = storeValueFromJson(entry, &problem)) {
            values.emplace(key, std::move(*value));
        } else {
            reading.dropped.emplace_back(key, std::move(problem));
        }
    }
    // Set only once the text proved to be an object, so "{}" gives an empty map while unreadable
    // text leaves values unset. Callers rely on that difference.
    reading.values = std::move(values);
    return reading;
}

std::optional<StoreValues> parseStoreDocument(std::string_view text, std::string* error) {
    StoreDocumentReading reading = readStoreDocument(text);
    if (!reading.values) {
        if (error) *error = reading.error;
        return std::nullopt;
    }
    // Only the first dropped entry is reported, even when several are bad.
    if (!reading.dropped.empty()) {
        const auto& [key, problem] = reading.dropped.front();
        if (error) *error = "key \"" + key + "\": " + problem;
        return std::nullopt;
    }
    return reading.values;
}

}  // namespace core
