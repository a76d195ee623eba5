#pragma once

// Small helpers for the engine tests: typing keys and showing a tree's structure.

#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Calculator.h"
#include "app/engine/ExpressionTree.h"

namespace calc::test {

// The tree with its structure visible: literals as stored, binary nodes as "(l+r)" with a "_"
// for a missing operand, "pct(x)", "group(x)", "sqrt(x)".
std::string describe(const NodePtr& node);

// Keys as calc-cli takes them (tools/calc-cli/KeyScript.h), checked first; one answer per key.
// A tree has no "c" or "@N".
std::string typeKeys(ExpressionTree& tree, std::string_view keys);
std::string typeKeys(Calculator& calculator, std::string_view keys);

// Checks every parent link below root and that root has none.
bool parentLinksConsistent(const NodePtr& root);

}  // namespace calc::test
