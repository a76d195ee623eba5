/*
 * Runs typing, deleting and equals on a list of expressions, the last of which is current.
 * Operations are passed to that expression's tree, and the tree reports back through callbacks
 * that startExpression wires to the calculator's own. Once equals has marked the expression
 * evaluated, further typing starts a new one, while deleting or editing takes the result back
 * first. The isEvaluated and outOfRange marks, set in handleEquals, decide which of these paths an
 * operation takes.
 */
#include "app/engine/Calculator.h"

#include <charconv>
#include <cmath>

#include "platform/core/Callbacks.h"
#include "platform/core/Compat.h"
#include "platform/core/StringTable.h"

namespace calc {
namespace {

using core::fire;

// Works on the text, so no digits change: "-5" gives "5" and "5" gives "-5".
std::string changedSign(const std::string& text) {
    if (!text.empty() && text.front() == '-') return text.substr(1);
    return "-" + text;
}

}  // namespace

std::string doubleText(double x) {
    // Room for the longest fixed text: the largest double written as an integer has 309 digits,
    // plus a sign.
    char buffer[400];
    core::NumberStyle style = core::NumberStyle::fixed;
    if (std::isfinite(x) && std::trunc(x) == x) {
        // Negative zero compares equal to 0.0 and so loses its sign here.
        if (x == 0.0) return "0";
    } else if (std::isfinite(x) && std::fabs(x) < 0.0001) {
        style = core::NumberStyle::scientific;
    }
    char* end = core::doubleChars(buffer, buffer + sizeof buffer, x, style);
    return end ? std::string(buffer, end) : std::string();
}

// NaN, as from 0 / 0, fails every comparison, so the finiteness test is what puts it out of range.
// The limit itself is still in range; 1e15 is not.
OutOfRange Calculator::rangeOf(double x) {
    bool infinite = !std::isfinite(x);
    return {infinite || std::fabs(x) > kLargestResult, infinite};
}

Calculator::Calculator() : self_(std::make_shared<Calculator*>(this)) {
    startExpression(LiteralNode::make("0"), false);
}

void Calculator::startExpression(NodePtr root, bool notify) {
    auto group = std::make_shared<ExpressionGroup>(std::move(root));
    ExpressionTree& tree = *group->tree;
    // The callbacks hold the calculator weakly: after it is gone, a tree that is still alive fires
    // into nothing.
    std::weak_ptr<Calculator*> weak = self_;
    // Each forwarder looks the calculator's callback up when it fires, so a listener installed
    // later is still reached.
    auto forward = [weak](auto member) {
        return [weak, member](const auto&... args) {
            if (auto self = weak.lock()) fire((*self)->*member, args...);
        };
    };
    tree.onEquals = [weak] {
        if (auto self = weak.lock()) (*self)->handleEquals((*self)->group());
    };
    tree.onNumberAdded = forward(&Calculator::onNumberAdded);
    tree.onNumberRemoved = forward(&Calculator::onNumberRemoved);
    tree.onOperatorAdded = forward(&Calculator::onOperatorAdded);
    tree.onOperatorRemoved = forward(&Calculator::onOperatorRemoved);
    tree.onGroupClosed = forward(&Calculator::onGroupClosed);
    tree.onGroupCloseDeleted = forward(&Calculator::onGroupCloseDeleted);
    groups_.push_back(std::move(group));
    if (notify) fire(onNewGroup);
}

void Calculator::handleEquals(ExpressionGroup& group) {
    if (group.isEvaluated) return;
    // Marked and range-checked before onEquals fires, so listeners already see the final state.
    group.isEvaluated = true;
    group.outOfRange = rangeOf(group.tree->root()->evaluate());
    fire(onEquals);
}

void Calculator::reset() {
    groups_.clear();
    startExpression(LiteralNode::make("0"), false);
    fire(onReset);
}

bool Calculator::appendDigit(int digit) {
    if (digit < 0 || digit > 9) return false;
    ExpressionGroup& g = group();
    if (g.isEvaluated || g.outOfRange.outOfRange) {
        startExpression(LiteralNode::make(std::to_string(digit)), true);
        return true;
    }
    return g.tree->appendDigit(digit);
}

bool Calculator::appendDecimalSeparator() {
    ExpressionGroup& g = group();
    if (g.isEvaluated) {
        auto literal = LiteralNode::make("0");
        // Typing the separator after a result gives a new number that begins with "0" and the
        // separator, not a continuation of the result.
        literal->appendDecimalSeparator();
        startExpression(literal, true);
        return true;
    }
    return g.tree->appendDecimalSeparator();
}

bool Calculator::enterNumber(const std::string& text) {
    ExpressionGroup& g = group();
    if (g.isEvaluated || g.outOfRange.outOfRange) {
        startExpression(LiteralNode::make(text), true);
        return true;
    }
    return g.tree->enterNumber(text);
}

bool Calculator::negate() {
    ExpressionGroup& g = group();
    if (g.outOfRange.outOfRange) return false;
    if (!g.isEvaluated) return g.tree->negate();
    // The text is made before startExpression, because resultText checks the range of the current
    // expression, which would by then be the new one.
    std::string text = changedSign(resultText(g.tree->root()->evaluate()));
    startExpression(LiteralNode::make(std::move(text)), true);
    return true;
}

bool Calculator::addOperator(Operator op) {
    ExpressionGroup* g = &group();
    if (g->outOfRange.outOfRange) return false;
    if (g->isEvaluated) {
        startExpression(LiteralNode::make(resultText(g->tree->root()->evaluate())), true);
        // The result now opens a new expression, so the operator must go to that one and not to
        // the finished one.
        g = &group();
    }
    return g->tree->addOperator(op);
}

void Calculator::takeResultBack() {
    ExpressionGroup& g = group();
    // The marks are cleared before the callback fires, so a listener finds the expression open for
    // typing again.
    g.isEvaluated = false;
    g.outOfRange = {};
    fire(onEqualsRemoved, asLiteral(lastLeaf(g.tree->current())));
}

bool Calculator::deleteBackward() {
    ExpressionGroup& g = group();
    if (g.isEvaluated) {
        takeResultBack();
        return true;
    }
    return g.tree->deleteBackward();
}

bool Calculator::equals() {
    ExpressionGroup& g = group();
    if (g.outOfRange.outOfRange || g.isEvaluated) return false;
    g.tree->equals();
    // handleEquals ran inside the tree's equals and filled in the range, so it can be read
    // straight away.
    return !group().outOfRange.outOfRange;
}

bool Calculator::edit(const NodePtr& node) {
    ExpressionGroup& g = group();
    if (g.isEvaluated) takeResultBack();
    if (node) {
        // The edit state is set before onEdit fires; a null node clears it and fires nothing.
        g.tree->editState = ExpressionTree::EditState{node, true};
        fire(onEdit, node);
    } else {
        g.tree->editState.reset();
    }
    return true;
}

std::string Calculator::resultText(double x) const {
    // The range test uses the current expression's value, not x.
    if (rangeOf(group().tree->root()->evaluate()).outOfRange) return core::localized(kTooBigKey);
    return doubleText(x);
}

}  // namespace calc
