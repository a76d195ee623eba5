#pragma once

// The one object through which the app drives the engine. Holds the expression being typed and
// those typed since the last reset, starts a new expression from the result when typing goes on
// after equals, detects results that cannot be shown, and republishes the tree's change
// callbacks as its own. All callbacks fire synchronously inside the operation that causes them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/ExpressionGroup.h"

namespace calc {

class Calculator {
public:
    // |x| above this (fifteen nines) is out of range.
    static constexpr double kLargestResult = 999999999999999.0;
    // String table key of the text an out-of-range result shows.
    static constexpr const char* kTooBigKey = "too_big";

    Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    std::function<void()> onReset;
    std::function<void(const NodePtr&)> onEdit;
    std::function<void()> onNewGroup;
    std::function<void()> onEquals;
    std::function<void(const LiteralNodePtr&)> onEqualsRemoved;
    std::function<void(const OpNodePtr&, const std::optional<OperatorAnchor>&)> onOperatorAdded;
    std::function<void(const OpNodePtr&)> onOperatorRemoved;
    std::function<void(const LiteralNodePtr&)> onNumberAdded;
    std::function<void(const LiteralNodePtr&, const LiteralNodePtr&)> onNumberRemoved;
    std::function<void(const UnaryNodePtr&)> onGroupClosed;
    std::function<void(const UnaryNodePtr&)> onGroupCloseDeleted;

    // All expressions since the last reset, oldest first; the last one is `group()`.
    const std::vector<std::shared_ptr<ExpressionGroup>>& groups() const { return groups_; }
    ExpressionGroup& group() const { return *groups_.back(); }

    void reset();
    bool appendDigit(int digit);
    bool appendDecimalSeparator();
    // A whole number as if it were typed (an engine text such as parsePastedNumber gives):
    // replaces the number being typed or edited, or starts a new one after an operator or a
    // result. Refused where a digit would be.
    bool enterNumber(const std::string& text);
    bool negate();
    bool addOperator(Operator op);
    bool deleteBackward();
    // True only when the result is in range.
    bool equals();
    // The user picked an earlier item of the expression; node may be null.
    bool edit(const NodePtr& node);

    // The text of a result for display and for continuing: an integer text, or the shortest
    // text that reads back as the same double (exponent form below 0.0001); the "too_big" text
    // when the current expression is out of range.
    std::string resultText(double x) const;

    static OutOfRange rangeOf(double x);

private:
    void startExpression(NodePtr root, bool notify);
    void handleEquals(ExpressionGroup& group);
    void takeResultBack();

    std::vector<std::shared_ptr<ExpressionGroup>> groups_;
    // Lets the trees' callbacks reach this calculator without owning it.
    std::shared_ptr<Calculator*> self_;
};

// The plain text of a double: integers without fraction (negative zero as "0"), other values
// as the shortest round-trip text, in exponent form ("1e-05") below 0.0001.
std::string doubleText(double x);

}  // namespace calc
