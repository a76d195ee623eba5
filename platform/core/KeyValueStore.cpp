/*
 * Implements the parts of the store that do not depend on where values live: the mapping between
 * value types and their tags, and the typed reads. Each typed read fetches the stored variant
 * through the virtual value method and then either converts it or answers nothing. An absent key
 * and a value of an unsuitable type therefore look the same to the caller.
 */
#include "platform/core/KeyValueStore.h"

#include <cmath>

namespace core {
namespace {

// Merges several lambdas into one visitor for std::visit. An exact non-template overload is
// preferred to the const auto& one, which therefore catches only the types not named.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

StoreValueType typeOf(const StoreValue& value) {
    // Relies on StoreValueType listing its enumerators in the same order as the alternatives of
    // StoreValue; change both together.
    return static_cast<StoreValueType>(value.index());
}

std::string_view typeTag(StoreValueType type) {
    switch (type) {
        case StoreValueType::boolean: return "bool";
        case StoreValueType::integer: return "integer";
        case StoreValueType::real: return "double";
        case StoreValueType::text: return "string";
        case StoreValueType::data: return "data";
        case StoreValueType::date: return "date";
    }
    return "unknown";
}

std::optional<StoreValueType> typeForTag(std::string_view tag) {
    // A new type must be added to this list too, or its tag will not be recognised. "unknown"
    // matches nothing here and gives no type.
    for (auto type : {StoreValueType::boolean, StoreValueType::integer, StoreValueType::real,
                      StoreValueType::text, StoreValueType::data, StoreValueType::date}) {
        if (typeTag(type) == tag) return type;
    }
    return std::nullopt;
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> out;
    // Fetches the entire contents to collect the names; they come out sorted because StoreValues
    // is an ordered map.
    for (const auto& [key, value] : values())
        out.push_back(key);
    return out;
}

std::optional<bool> KeyValueStore::boolValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    return std::visit(Overloaded{
                          [](bool v) -> std::optional<bool> { return v; },
                          [](std::int64_t v) -> std::optional<bool> { return v != 0; },
                          [](double v) -> std::optional<bool> { return v != 0; },
                          [](const auto&) -> std::optional<bool> { return std::nullopt; },
                      },
                      *stored);
}

std::optional<std::int64_t> KeyValueStore::integerValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    return std::visit(
        Overloaded{
            [](bool v) -> std::optional<std::int64_t> { return v ? 1 : 0; },
            [](std::int64_t v) -> std::optional<std::int64_t> { return v; },
            [](double v) -> std::optional<std::int64_t> {
                // 2^63 is exactly representable; anything at or past it does not fit.
                if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
                    return std::nullopt;
                // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The range check must come
                // first, since converting a double that does not fit is undefined behaviour.
                return static_cast<std::int64_t>(v);
            },
            [](const auto&) -> std::optional<std::int64_t> { return std::nullopt; },
        },
        *stored);
}

std::optional<double> KeyValueStore::doubleValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    return std::visit(
        Overloaded{
            [](bool v) -> std::optional<double> { return v ? 1.0 : 0.0; },
            [](std::int64_t v) -> std::optional<double> { return static_cast<double>(v); },
            [](double v) -> std::optional<double> { return v; },
            [](const auto&) -> std::optional<double> { return std::nullopt; },
        },
        *stored);
}

std::optional<std::string> KeyValueStore::stringValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    // Moving is fine because stored is this function's own copy. Numbers are not formatted as
    // text, so a stored 5 gives nothing.
    if (auto* text = std::get_if<std::string>(&*stored)) return std::move(*text);
    return std::nullopt;
}

std::optional<Data> KeyValueStore::dataValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    if (auto* data = std::get_if<Data>(&*stored)) return std::move(*data);
    return std::nullopt;
}

std::optional<Date> KeyValueStore::dateValue(std::string_view key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    if (auto* date = std::get_if<Date>(&*stored)) return *date;
    return std::nullopt;
}

}  // namespace core
