#pragma once

// Drives a Calculator (or a bare ExpressionTree) from a text of one-character keys, as calc-cli's
// `keys` command, the tests and the fuzz target do: 0-9 digits, "." separator, + - * / %
// operators, "(" group, "r" square root, ")" close group, n negate, < delete, c reset, = equals,
// @N edit of the N-th number of the current expression. A tree has no reset or edit: it refuses
// "c" and "@N".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Calculator.h"

namespace calc::cli {

// The operator of an operator key (+ - * / % ( r), or absent.
std::optional<Operator> operatorForKey(char key);

// Null when every key is valid, else a message naming the first bad one. The group keys "(",
// "r" and ")" count only withGroups: calc-cli's `keys` command does not take them.
std::optional<std::string> validateKeys(std::string_view keys, bool withGroups = false);

// The names of every calculator callback fired, in order.
class EventRecorder {
public:
    explicit EventRecorder(Calculator& calculator);
    const std::vector<std::string>& events() const { return events_; }

private:
    std::vector<std::string> events_;
};

// Runs the key at keys[i] (and the digit after "@"); returns the operation's answer and moves i
// past the key. keys must be valid.
bool pressKey(Calculator& calculator, std::string_view keys, std::size_t& i);
bool pressKey(ExpressionTree& tree, std::string_view keys, std::size_t& i);

// Every key in turn; one answer per key ('1' taken, '0' refused). keys must be valid.
std::string typeKeys(Calculator& calculator, std::string_view keys);
std::string typeKeys(ExpressionTree& tree, std::string_view keys);

// Literal nodes of the tree in reading order.
std::vector<LiteralNodePtr> literalsInReadingOrder(const NodePtr& root);
// The tree in reading order: literals as stored, "+", "-", "*", "/" between operands, "%" after
// its operand, "(" / "sqrt(" ... ")" around groups.
std::vector<std::string> tokens(const NodePtr& root);

// The JSON document of `calc-cli keys`.
std::string runKeys(std::string_view keys);

}  // namespace calc::cli
