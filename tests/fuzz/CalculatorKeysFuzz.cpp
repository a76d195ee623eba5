// Feeds random key sequences to a calculator and checks the tree after every key: parent links
// agree with child links, `current` lies in the tree, and evaluating never crashes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/engine/Calculator.h"
#include "platform/core/Log.h"
#include "tools/calc-cli/KeyScript.h"

namespace {

constexpr std::string_view kKeys = "0123456789.+-*/%n<c=";

bool linksConsistent(const calc::NodePtr& node, const calc::NodePtr& current, bool& sawCurrent) {
    if (node == current) sawCurrent = true;
    auto check = [&](const calc::NodePtr& child) {
        return !child || (child->parent() == node && linksConsistent(child, current, sawCurrent));
    };
    if (auto binary = calc::asBinary(node)) return check(binary->left()) && check(binary->right());
    if (auto unary = calc::asUnary(node)) return check(unary->child());
    return true;
}

void require(bool condition, const char* what, const std::string& keys) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s after keys \"%s\"\n", what, keys.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        core::setStderrLogEnabled(false);
        return true;
    }();
    (void)quiet;

    // Map each byte to a key; "@" takes the next byte as the edited number's index.
    std::string keys;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        if (b >= 0xF0 && i + 1 < size) {
            keys += '@';
            keys += static_cast<char>('0' + data[++i] % 10);
        } else {
            keys += kKeys[b % kKeys.size()];
        }
    }

    calc::Calculator calculator;
    for (std::size_t i = 0; i < keys.size();) {
        calc::cli::pressKey(calculator, keys, i);
        const auto& tree = *calculator.group().tree;
        std::string typed = keys.substr(0, i);
        require(tree.root() && !tree.root()->hasParent(), "root without parent", typed);
        bool sawCurrent = false;
        require(linksConsistent(tree.root(), tree.current(), sawCurrent), "parent links", typed);
        require(sawCurrent, "current reachable from root", typed);
        double value = tree.root()->evaluate();
        (void)calculator.resultText(value);
        (void)calc::cli::tokens(tree.root());
    }
    return 0;
}
