/*
 * Turns a string of one-character keys into calls on a Calculator or a bare ExpressionTree, and
 * reports the outcome as text or JSON. One template loop serves both targets: it calls the
 * pressKey overload for its target, which handles the keys where the two differ and hands the rest
 * to a shared helper. Keys must pass validateKeys first, because pressing "@" reads the next
 * character unconditionally.
 */
#include "tools/calc-cli/KeyScript.h"

#include <nlohmann/json.hpp>

namespace calc::cli {
namespace {

bool isSimpleKey(char key, bool withGroups) {
    // Has to come first: operatorForKey below knows "(" and "r" and would let them through.
    if (!withGroups && std::string_view("(r)").find(key) != std::string_view::npos) return false;
    return (key >= '0' && key <= '9') || operatorForKey(key) ||
           std::string_view(".)n<c=").find(key) != std::string_view::npos;
}

void collectLiterals(const NodePtr& node, std::vector<LiteralNodePtr>& out) {
    if (!node) return;
    if (auto literal = asLiteral(node)) {
        out.push_back(literal);
    } else if (auto binary = asBinary(node)) {
        collectLiterals(binary->left(), out);
        collectLiterals(binary->right(), out);
    } else if (auto unary = asUnary(node)) {
        collectLiterals(unary->child(), out);
    }
}

std::string_view symbolOf(Operator op) {
    switch (op) {
        case Operator::add: return "+";
        case Operator::subtract: return "-";
        case Operator::multiply: return "*";
        case Operator::divide: return "/";
        case Operator::percentage: return "%";
        case Operator::group: return "(";
        case Operator::sqrt: return "sqrt(";
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new operator is left out.
    return "?";
}

// Walks the tree depth first and appends to out. Percentage is written after its operand, while
// the other unary operators open before their child and always close with ")". A percentage of a
// group holding 2 + 3 gives "(", "2", "+", "3", ")", "%".
void collectTokens(const NodePtr& node, std::vector<std::string>& out) {
    if (!node) return;
    if (auto literal = asLiteral(node)) {
        out.push_back(literal->value());
    } else if (auto binary = asBinary(node)) {
        collectTokens(binary->left(), out);
        out.emplace_back(symbolOf(binary->op()));
        collectTokens(binary->right(), out);
    } else if (auto unary = asUnary(node)) {
        if (unary->op() == Operator::percentage) {
            collectTokens(unary->child(), out);
            out.emplace_back("%");
        } else {
            out.emplace_back(symbolOf(unary->op()));
            collectTokens(unary->child(), out);
            out.emplace_back(")");
        }
    }
}

// The keys a calculator and a tree answer alike.
template <class Target>
bool pressCommonKey(Target& target, char key) {
    if (key >= '0' && key <= '9') return target.appendDigit(key - '0');
    if (auto op = operatorForKey(key)) return target.addOperator(*op);
    switch (key) {
        case '.': return target.appendDecimalSeparator();
        case 'n': return target.negate();
        case '<': return target.deleteBackward();
        case '=': return target.equals();
        default: return false;
    }
}

template <class Target>
std::string typeEach(Target& target, std::string_view keys) {
    std::string answers;
    // The loop has no step of its own: pressKey moves i, by two for "@N". So "12@0" is four
    // characters but gives three answers.
    for (std::size_t i = 0; i < keys.size();)
        answers += pressKey(target, keys, i) ? '1' : '0';
    return answers;
}

}  // namespace

std::optional<Operator> operatorForKey(char key) {
    switch (key) {
        case '+': return Operator::add;
        case '-': return Operator::subtract;
        case '*': return Operator::multiply;
        case '/': return Operator::divide;
        case '%': return Operator::percentage;
        case '(': return Operator::group;
        case 'r': return Operator::sqrt;
        default: return std::nullopt;
    }
}

std::optional<std::string> validateKeys(std::string_view keys, bool withGroups) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char key = keys[i];
        if (key == '@') {
            // Positions in messages count characters from 1, so "1@" is reported at key 2. The
            // digit of a valid "@N" is skipped but still counted.
            if (i + 1 >= keys.size() || keys[i + 1] < '0' || keys[i + 1] > '9') {
                return "key " + std::to_string(i + 1) + ": \"@\" must be followed by one digit";
            }
            ++i;
        } else if (!isSimpleKey(key, withGroups)) {
            return "key " + std::to_string(i + 1) + ": unknown key \"" + std::string(1, key) + "\"";
        }
    }
    return std::nullopt;
}

// Takes over the calculator's callbacks, replacing handlers set before. They hold this recorder's
// address, so it must stay in place and outlive every event the calculator fires. The generic
// lambda accepts whatever arguments a callback passes and keeps only the name.
EventRecorder::EventRecorder(Calculator& c) {
    auto record = [this](const char* name) {
        return [this, name](const auto&...) { events_.emplace_back(name); };
    };
    c.onNumberAdded = record("numberAdded");
    c.onNumberRemoved = record("numberRemoved");
    c.onOperatorAdded = record("operatorAdded");
    c.onOperatorRemoved = record("operatorRemoved");
    c.onGroupClosed = record("groupClosed");
    c.onGroupCloseDeleted = record("groupCloseDeleted");
    c.onNewGroup = record("newGroup");
    c.onEquals = record("equals");
    c.onEqualsRemoved = record("equalsRemoved");
    c.onEdit = record("edit");
    c.onReset = record("reset");
}

bool pressKey(Calculator& calculator, std::string_view keys, std::size_t& i) {
    switch (keys[i]) {
        case ')': ++i; return calculator.group().tree->closeGroup();
        case 'c':
            ++i;
            calculator.reset();
            return true;
        case '@': {
            auto index = static_cast<std::size_t>(keys[i + 1] - '0');
            i += 2;
            // The literals are gathered anew at each press, since earlier keys may have changed
            // the tree. N counts from zero: with two numbers, "@1" picks the second and "@2"
            // passes null to edit, whose answer becomes the key's.
            auto literals = literalsInReadingOrder(calculator.group().tree->root());
            return calculator.edit(index < literals.size() ? literals[index] : nullptr);
        }
        default: return pressCommonKey(calculator, keys[i++]);
    }
}

bool pressKey(ExpressionTree& tree, std::string_view keys, std::size_t& i) {
    switch (keys[i]) {
        case ')': ++i; return tree.closeGroup();
        // Refused keys still move i past themselves, or the loop in typeEach would never end.
        case 'c': ++i; return false;
        case '@': i += 2; return false;
        default: return pressCommonKey(tree, keys[i++]);
    }
}

std::string typeKeys(Calculator& calculator, std::string_view keys) {
    return typeEach(calculator, keys);
}

std::string typeKeys(ExpressionTree& tree, std::string_view keys) {
    return typeEach(tree, keys);
}

std::vector<LiteralNodePtr> literalsInReadingOrder(const NodePtr& root) {
    std::vector<LiteralNodePtr> out;
    collectLiterals(root, out);
    return out;
}

std::vector<std::string> tokens(const NodePtr& root) {
    std::vector<std::string> out;
    collectTokens(root, out);
    return out;
}

std::string runKeys(std::string_view keys) {
    Calculator calculator;
    EventRecorder recorder(calculator);
    std::string accepted = typeKeys(calculator, keys);

    const ExpressionGroup& group = calculator.group();
    // Taken after the typing, so that the group and root are those the last key left behind.
    const NodePtr& root = group.tree->root();
    nlohmann::ordered_json document;
    document["accepted"] = accepted;
    document["tokens"] = tokens(root);
    document["evaluated"] = group.isEvaluated;
    document["outOfRange"] = group.outOfRange.outOfRange;
    document["isInfinite"] = group.outOfRange.isInfinite;
    // A result is given only for an evaluated expression within range; otherwise the field is
    // present but null, so the document has the same fields for every input.
    if (group.isEvaluated && !group.outOfRange.outOfRange) {
        document["result"] = calculator.resultText(root->evaluate());
    } else {
        document["result"] = nullptr;
    }
    document["groups"] = calculator.groups().size();
    document["events"] = recorder.events();
    return document.dump();
}

}  // namespace calc::cli
