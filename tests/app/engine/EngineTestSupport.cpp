/*
 * Types key strings into a tree or calculator and renders or checks the nodes that result. Keys
 * are validated before any is pressed, so a bad string records a test failure and leaves the
 * target untouched.
 */
#include "tests/app/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include "tools/calc-cli/KeyScript.h"

namespace calc::test {
namespace {

// Keys as KeyScript reads them; a test typing a key the target lacks is wrong.
bool validFor(std::string_view keys, std::string_view missing) {
    // ADD_FAILURE does not stop the test; the caller goes on with an empty answer string.
    if (auto problem = cli::validateKeys(keys, true)) {
        ADD_FAILURE() << *problem;
        return false;
    }
    // Any one character of missing is enough to refuse; an empty missing refuses nothing.
    if (keys.find_first_of(missing) != std::string_view::npos) {
        ADD_FAILURE() << "a tree has no key of \"" << missing << "\": " << keys;
        return false;
    }
    return true;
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

bool linksBelow(const NodePtr& node) {
    // A missing operand is allowed; a present one must point back to this very node.
    auto check = [&](const NodePtr& child) {
        return !child || (child->parent() == node && linksBelow(child));
    };
    if (auto binary = asBinary(node)) return check(binary->left()) && check(binary->right());
    if (auto unary = asUnary(node)) return check(unary->child());
    return true;
}

}  // namespace

// Recurses through the operands: 200+10% becomes "(200+pct(10))", and a sum without its right side
// "(2+_)".
std::string describe(const NodePtr& node) {
    if (!node) return "_";
    if (auto literal = asLiteral(node)) return literal->value();
    if (auto binary = asBinary(node)) {
        return "(" + describe(binary->left()) + std::string(symbol(binary->op())) +
               describe(binary->right()) + ")";
    }
    auto unary = asUnary(node);
    return std::string(symbol(unary->op())) + "(" + describe(unary->child()) + ")";
}

std::string typeKeys(ExpressionTree& tree, std::string_view keys) {
    return validFor(keys, "c@") ? cli::typeKeys(tree, keys) : std::string();
}

std::string typeKeys(Calculator& calculator, std::string_view keys) {
    return validFor(keys, "") ? cli::typeKeys(calculator, keys) : std::string();
}

// root must not be null, as it is dereferenced at once.
bool parentLinksConsistent(const NodePtr& root) {
    return !root->hasParent() && linksBelow(root);
}

}  // namespace calc::test
