/*
 * Turns strings of keys into calls on an ExpressionTree or a Calculator and turns trees back into
 * text that tests can compare. Both forms of typeKeys collect one 1 or 0 per key, but the tree
 * form maps keys itself while the calculator form relies on the cli functions. An unknown key or
 * an invalid script is recorded as a test failure.
 */
#include "tests/app/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include "tools/calc-cli/KeyScript.h"

namespace calc::test {
namespace {

// Calculator keys, plus "(" for a group and "r" for a square root.
std::optional<Operator> operatorForKey(char key) {
    if (key == '(') return Operator::group;
    if (key == 'r') return Operator::sqrt;
    return cli::operatorForKey(key);
}

bool press(ExpressionTree& tree, char key) {
    if (key == ')') return tree.closeGroup();
    if (key >= '0' && key <= '9') return tree.appendDigit(key - '0');
    if (auto op = operatorForKey(key)) return tree.addOperator(*op);
    switch (key) {
        case '.': return tree.appendDecimalSeparator();
        case 'n': return tree.negate();
        case '<': return tree.deleteBackward();
        case '=': return tree.equals();
        // ADD_FAILURE marks the test as failed but does not leave the function, so a return value
        // is still needed.
        default: ADD_FAILURE() << "unknown key " << key; return false;
    }
}

std::string_view symbol(Operator op) {
    switch (op) {
        case Operator::add: return "+";
        case Operator::subtract: return "-";
        case Operator::multiply: return "*";
        case Operator::divide: return "/";
        case Operator::percentage: return "pct";
        case Operator::group: return "group";
        case Operator::sqrt: return "sqrt";
    }
    return "?";
}

// Walks down from node and compares each child's parent with the node it was reached from. A
// missing child passes, since an operator may still be waiting for its operand.
bool linksBelow(const NodePtr& node) {
    auto check = [&](const NodePtr& child) {
        return !child || (child->parent() == node && linksBelow(child));
    };
    if (auto binary = asBinary(node)) return check(binary->left()) && check(binary->right());
    if (auto unary = asUnary(node)) return check(unary->child());
    return true;
}

}  // namespace

std::string describe(const NodePtr& node) {
    if (!node) return "_";
    if (auto literal = asLiteral(node)) return literal->value();
    if (auto binary = asBinary(node)) {
        return "(" + describe(binary->left()) + std::string(symbol(binary->op())) +
               describe(binary->right()) + ")";
    }
    // Whatever is neither literal nor binary is taken as unary, so a new kind of node needs its
    // own branch before this line.
    auto unary = asUnary(node);
    return std::string(symbol(unary->op())) + "(" + describe(unary->child()) + ")";
}

std::string typeKeys(ExpressionTree& tree, std::string_view keys) {
    std::string answers;
    for (char key : keys)
        answers += press(tree, key) ? '1' : '0';
    return answers;
}

std::string typeKeys(Calculator& calculator, std::string_view keys) {
    // The whole script is checked before the first key, so an invalid one changes nothing in the
    // calculator.
    if (auto problem = cli::validateKeys(keys)) {
        ADD_FAILURE() << *problem;
        return {};
    }
    std::string answers;
    // The loop has no step of its own: pressKey must advance i, because an edit such as @0 takes
    // more than one character.
    for (std::size_t i = 0; i < keys.size();)
        answers += cli::pressKey(calculator, keys, i) ? '1' : '0';
    return answers;
}

// The root must not be null, as it is dereferenced at once.
bool parentLinksConsistent(const NodePtr& root) {
    return !root->hasParent() && linksBelow(root);
}

}  // namespace calc::test
