/*
 * Replays a text of one-character keys on a Calculator and describes the outcome as JSON. runKeys
 * attaches an EventRecorder before the first key, steps through the text with pressKey, then reads
 * the calculator's final state. The text has to satisfy validateKeys, because pressKey takes the
 * character after "@" to be a digit. Two tree walks share one left-to-right order: one gathers the
 * literal nodes that "@N" picks from, the other flattens the tree into printable tokens.
 */
#include "tools/calc-cli/KeyScript.h"

#include <nlohmann/json.hpp>

namespace calc::cli {
namespace {

// Keys that are complete in one character; "@" is absent because validateKeys has to check its
// digit as well.
bool isSimpleKey(char key) {
    return (key >= '0' && key <= '9') || operatorForKey(key) ||
           std::string_view(".n<c=").find(key) != std::string_view::npos;
}

// Walks left, node, right, so 1+2*3 yields 1, 2, 3 whichever operator is the root. A null child
// adds nothing.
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

// For group and sqrt this is only the opening half; collectTokens adds the ")".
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
    return "?";
}

// No brackets are added for nested binary nodes; they come only from unary ones. A percentage over
// a sqrt of 9 gives "sqrt(", "9", ")", "%".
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

}  // namespace

std::optional<Operator> operatorForKey(char key) {
    switch (key) {
        case '+': return Operator::add;
        case '-': return Operator::subtract;
        case '*': return Operator::multiply;
        case '/': return Operator::divide;
        case '%': return Operator::percentage;
        default: return std::nullopt;
    }
}

// Positions in messages count characters from 1, the digit of "@N" included: in "@0z" the bad key
// is number 3.
std::optional<std::string> validateKeys(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char key = keys[i];
        if (key == '@') {
            if (i + 1 >= keys.size() || keys[i + 1] < '0' || keys[i + 1] > '9') {
                return "key " + std::to_string(i + 1) + ": \"@\" must be followed by one digit";
            }
            ++i;
        } else if (!isSimpleKey(key)) {
            return "key " + std::to_string(i + 1) + ": unknown key \"" + std::string(1, key) + "\"";
        }
    }
    return std::nullopt;
}

EventRecorder::EventRecorder(Calculator& c) {
    auto record = [this](const char* name) {
        // The callbacks hold this recorder's address, so it must neither move nor be destroyed
        // while the calculator can still fire. The variadic parameter lets one lambda fit every
        // callback signature and ignore the arguments.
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
    char key = keys[i++];
    if (key >= '0' && key <= '9') return calculator.appendDigit(key - '0');
    if (auto op = operatorForKey(key)) return calculator.addOperator(*op);
    switch (key) {
        case '.': return calculator.appendDecimalSeparator();
        case 'n': return calculator.negate();
        case '<': return calculator.deleteBackward();
        // reset gives no answer of its own, so the key counts as accepted.
        case 'c': calculator.reset(); return true;
        case '=': return calculator.equals();
        case '@': {
            // i already stands on the digit here, so "@2" moves it by two in all. Numbering starts
            // at 0: "@0" is the first literal.
            auto index = static_cast<std::size_t>(keys[i++] - '0');
            auto literals = literalsInReadingOrder(calculator.group().tree->root());
            // A number beyond the last literal is passed on as null, and edit's answer decides
            // whether the key was accepted.
            return calculator.edit(index < literals.size() ? literals[index] : nullptr);
        }
        default: return false;
    }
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

// The accepted string has one character per key, not per input character: "12@0" gives three.
std::string runKeys(std::string_view keys) {
    Calculator calculator;
    EventRecorder recorder(calculator);
    std::string accepted;
    for (std::size_t i = 0; i < keys.size();)
        accepted += pressKey(calculator, keys, i) ? '1' : '0';

    const ExpressionGroup& group = calculator.group();
    const NodePtr& root = group.tree->root();
    nlohmann::ordered_json document;
    document["accepted"] = accepted;
    document["tokens"] = tokens(root);
    document["evaluated"] = group.isEvaluated;
    document["outOfRange"] = group.outOfRange.outOfRange;
    document["isInfinite"] = group.outOfRange.isInfinite;
    // The tree is evaluated only when there is a result in range; otherwise the field stays in the
    // document as null.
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
