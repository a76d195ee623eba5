/*
 * Converts operators and relatives to their text names and operators back again, with one table
 * serving both directions.
 */
#include "app/engine/Operator.h"

#include <array>

namespace calc {
namespace {

// Indexed by the enum's value, so the entries must stay in the declaration order of Operator.
constexpr std::array<std::string_view, 7> kRawValues = {
    "add", "subtract", "divide", "multiply", "group", "sqrt", "percentage"};

}  // namespace

std::string_view rawValue(Operator op) {
    return kRawValues[static_cast<std::size_t>(op)];
}

std::optional<Operator> operatorFromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == raw) return static_cast<Operator>(i);
    }
    return std::nullopt;
}

std::string_view rawValue(Relative relative) {
    return relative == Relative::before ? "before" : "after";
}

}  // namespace calc
