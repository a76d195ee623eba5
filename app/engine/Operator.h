#pragma once

#include <optional>
#include <string_view>

namespace calc {

// Declaration order matters: it is the order used wherever operators are compared or stored.
enum class Operator { add, subtract, divide, multiply, group, sqrt, percentage };

// Where an anchor node reported with a new operator stands: `after` means the anchor follows the
// operator in reading order.
enum class Relative { before, after };

std::string_view rawValue(Operator op);
std::optional<Operator> operatorFromRawValue(std::string_view raw);
std::string_view rawValue(Relative relative);

constexpr bool isBinary(Operator op) {
    return op == Operator::add || op == Operator::subtract || op == Operator::divide ||
           op == Operator::multiply;
}
// The two operators that open a parenthesis that is later closed.
constexpr bool isGrouping(Operator op) {
    return op == Operator::group || op == Operator::sqrt;
}
// Multiplication and division bind tighter than addition and subtraction.
constexpr bool isHighPrecedence(Operator op) {
    return op == Operator::divide || op == Operator::multiply;
}

}  // namespace calc
